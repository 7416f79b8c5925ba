import { useEffect, useRef, type ChangeEvent, type ReactNode } from "react";
import { Button, PasswordField, TextField } from "../../../../ui";
import type { SignUpStep } from "../signInState";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

const ORDER: SignUpStep[] = ["email", "name", "password"];

/** A field already filled in, shown as text with "Change" to go back to it. */
function Filled({ label, value, onChange, disabled }: { label: string; value: string; onChange(): void; disabled: boolean }) {
  return (
    <div className="flex items-center justify-between gap-3 rounded-md border border-border px-3 py-2">
      <div className="min-w-0">
        <p className="text-xs text-muted-foreground">{label}</p>
        <p className="truncate text-sm">{value}</p>
      </div>
      <TextLink disabled={disabled} onClick={onChange}>
        Change
      </TextLink>
    </div>
  );
}

export function SignUpView({ state, dispatch, flows, providers }: ViewProps & { providers: ReactNode }) {
  const step = state.signUpStep;
  const at = ORDER.indexOf(step);
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (at > 0) inputRef.current?.focus();
  }, [at]);
  const goTo = (target: SignUpStep) => () => dispatch({ type: "signUpStep", step: target });
  const type = (field: "email" | "name" | "password") => (event: ChangeEvent<HTMLInputElement>) =>
    dispatch({ type: "type", field, value: event.target.value });

  return (
    <SignInCard
      title="Create your account"
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <p>
          Already have an account?{" "}
          <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "login" })}>
            Sign in
          </TextLink>
        </p>
      }
    >
      <SignInForm onSubmit={() => (step === "password" ? flows.signUp() : flows.continueSignUp())}>
        {at > 0 && <Filled label="Email" value={state.email.trim()} onChange={goTo("email")} disabled={state.busy} />}
        {at > 1 && <Filled label="Name" value={state.name.trim()} onChange={goTo("name")} disabled={state.busy} />}
        {step === "email" && (
          <TextField label="Email" type="email" name="email" autoComplete="email" value={state.email} error={state.fieldErrors.email} disabled={state.busy} onChange={type("email")} />
        )}
        {step === "name" && (
          <TextField ref={inputRef} label="Name" name="name" autoComplete="name" value={state.name} error={state.fieldErrors.name} disabled={state.busy} onChange={type("name")} />
        )}
        {step === "password" && (
          <PasswordField
            ref={inputRef}
            label="Password"
            name="new-password"
            autoComplete="new-password"
            value={state.password}
            error={state.fieldErrors.password}
            disabled={state.busy}
            onChange={type("password")}
          />
        )}
        <Button type="submit" busy={state.busy} busyLabel="Creating account…">
          {step === "password" ? "Create account" : "Continue"}
        </Button>
      </SignInForm>
      {step === "email" && providers}
    </SignInCard>
  );
}
