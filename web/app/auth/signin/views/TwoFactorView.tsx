import { useEffect, useRef } from "react";
import { Button, Checkbox, Tabs, TabsList, TabsTrigger, TextField } from "../../../../ui";
import type { TwoFactorMethod } from "../../../../account/types";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function TwoFactorView({ state, dispatch, flows }: ViewProps) {
  const totp = state.twoFactorMethod === "totp";
  const codeRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    codeRef.current?.focus();
  }, [state.twoFactorMethod]);

  return (
    <SignInCard
      title="Confirm it's you"
      label="Two-factor authentication"
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "login" })}>
          Back to sign in
        </TextLink>
      }
    >
      <Tabs value={state.twoFactorMethod} onValueChange={(method) => dispatch({ type: "twoFactorMethod", method: method as TwoFactorMethod })}>
        <TabsList className="w-full">
          <TabsTrigger value="totp" className="flex-1" disabled={state.busy}>
            Authenticator
          </TabsTrigger>
          <TabsTrigger value="backup" className="flex-1" disabled={state.busy}>
            Backup code
          </TabsTrigger>
        </TabsList>
      </Tabs>
      <SignInForm onSubmit={() => flows.verifySecondFactor()}>
        <TextField
          ref={codeRef}
          key={state.twoFactorMethod}
          label={totp ? "Authenticator code" : "Backup code"}
          placeholder={totp ? "6-digit code" : undefined}
          inputMode={totp ? "numeric" : "text"}
          autoComplete="one-time-code"
          value={state.twoFactorCode}
          error={state.fieldErrors.code}
          disabled={state.busy}
          onChange={(event) => dispatch({ type: "type", field: "twoFactorCode", value: event.target.value })}
        />
        <Checkbox
          label="Trust this device"
          checked={state.trustDevice}
          disabled={state.busy}
          onCheckedChange={(checked) => dispatch({ type: "trustDevice", trust: checked === true })}
        />
        <Button type="submit" busy={state.busy} busyLabel="Verifying…">
          Verify
        </Button>
      </SignInForm>
    </SignInCard>
  );
}
