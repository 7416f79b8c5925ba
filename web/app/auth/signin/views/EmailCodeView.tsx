import { useEffect, useRef } from "react";
import { Button } from "../../../../ui";
import { CodeBoxes } from "../CodeBoxes";
import { CODE_LENGTH } from "../codeInput";
import { resendLabel } from "../resendCooldown";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function EmailCodeView({ state, dispatch, flows, cooldownLeft }: ViewProps & { cooldownLeft: number }) {
  const codeRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    codeRef.current?.focus();
  }, []);
  return (
    <SignInCard
      title="Check your email"
      description={`Enter the code we sent to ${state.email.trim()}.`}
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "login" })}>
          Back
        </TextLink>
      }
    >
      <SignInForm onSubmit={() => flows.verifyCode()}>
        <CodeBoxes
          ref={codeRef}
          value={state.emailCode}
          error={state.fieldErrors.code}
          disabled={state.busy}
          onChange={(code) => dispatch({ type: "type", field: "emailCode", value: code })}
          onEnter={() => void flows.verifyCode()}
        />
        <Button type="submit" busy={state.busy} busyLabel="Signing in…" disabled={state.emailCode.length !== CODE_LENGTH}>
          Sign in
        </Button>
      </SignInForm>
      <TextLink className="self-center" disabled={state.busy || cooldownLeft > 0} onClick={() => void flows.resendCode()}>
        {resendLabel(cooldownLeft)}
      </TextLink>
    </SignInCard>
  );
}
