import { useEffect } from "react";
import { Button, PasswordField } from "../../../../ui";
import { RESET_LINK_INVALID } from "../signInLink";
import { SignInCard } from "../SignInCard";
import { SignInForm } from "../SignInForm";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function ResetPasswordView({ state, dispatch, flows }: ViewProps) {
  const hasToken = Boolean(state.resetToken);
  useEffect(() => {
    if (!hasToken) dispatch({ type: "error", text: RESET_LINK_INVALID });
  }, [hasToken, dispatch]);

  return (
    <SignInCard
      title="Set a new password"
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "forgot-password" })}>
          Request a new link
        </TextLink>
      }
    >
      <SignInForm onSubmit={() => flows.resetPassword()}>
        <PasswordField
          label="New password"
          name="new-password"
          autoComplete="new-password"
          value={state.password}
          error={state.fieldErrors.password}
          disabled={state.busy || !hasToken}
          onChange={(event) => dispatch({ type: "type", field: "password", value: event.target.value })}
        />
        <Button type="submit" busy={state.busy} busyLabel="Updating…" disabled={!hasToken}>
          Update password
        </Button>
      </SignInForm>
    </SignInCard>
  );
}
