import { Button, TextField } from "../../../../ui";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function ForgotPasswordView({ state, dispatch, flows }: ViewProps) {
  return (
    <SignInCard
      title="Reset your password"
      description="Enter your email and we'll send you a reset link."
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "login" })}>
          Back to sign in
        </TextLink>
      }
    >
      <SignInForm onSubmit={() => flows.requestReset()}>
        <TextField
          label="Email"
          type="email"
          name="email"
          autoComplete="email"
          value={state.email}
          error={state.fieldErrors.email}
          disabled={state.busy}
          onChange={(event) => dispatch({ type: "type", field: "email", value: event.target.value })}
        />
        <Button type="submit" busy={state.busy} busyLabel="Sending link…">
          Send reset link
        </Button>
      </SignInForm>
    </SignInCard>
  );
}
