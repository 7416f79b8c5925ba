import { useEffect, useRef, type ReactNode } from "react";
import { Button, PasswordField, TextField } from "../../../../ui";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function LoginView({ state, dispatch, flows, providers }: ViewProps & { providers: ReactNode }) {
  const emailRef = useRef<HTMLInputElement>(null);
  const passwordMode = state.loginMode === "password";
  useEffect(() => {
    // A keyboard is at hand on devices with a fine pointer; on touch screens focusing would pop
    // the on-screen keyboard over the choices below.
    if (window.matchMedia?.("(pointer: fine)").matches) emailRef.current?.focus();
  }, []);

  return (
    <SignInCard
      title="Sign in"
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <p>
          New to Velto?{" "}
          <TextLink onClick={() => dispatch({ type: "go", view: "signup" })} disabled={state.busy}>
            Create an account
          </TextLink>
        </p>
      }
    >
      <SignInForm onSubmit={() => (passwordMode ? flows.signInWithPassword() : flows.sendCode())}>
        <TextField
          ref={emailRef}
          label="Email"
          type="email"
          name="email"
          autoComplete="username webauthn"
          value={state.email}
          error={state.fieldErrors.email}
          disabled={state.busy}
          onChange={(event) => dispatch({ type: "type", field: "email", value: event.target.value })}
        />
        {passwordMode && (
          <PasswordField
            label="Password"
            name="password"
            value={state.password}
            error={state.fieldErrors.password}
            disabled={state.busy}
            onChange={(event) => dispatch({ type: "type", field: "password", value: event.target.value })}
          />
        )}
        <div className="flex items-center justify-between">
          <TextLink disabled={state.busy} onClick={() => dispatch({ type: "loginMode", mode: passwordMode ? "code" : "password" })}>
            {passwordMode ? "Use a code instead" : "Use password instead"}
          </TextLink>
          {passwordMode && (
            <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "forgot-password" })}>
              Forgot password?
            </TextLink>
          )}
        </div>
        <Button type="submit" busy={state.busy} busyLabel={passwordMode ? "Signing in…" : "Sending…"}>
          {passwordMode ? "Sign in" : "Send code"}
        </Button>
      </SignInForm>
      {providers}
    </SignInCard>
  );
}
