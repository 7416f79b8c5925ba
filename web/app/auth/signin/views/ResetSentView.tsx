import { Button } from "../../../../ui";
import { SignInCard } from "../SignInCard";
import type { ViewProps } from "./viewProps";

export function ResetSentView({ state, dispatch }: Omit<ViewProps, "flows">) {
  return (
    <SignInCard
      title="Check your email"
      description={`If an account exists for ${state.email.trim()}, a reset link is on its way.`}
      error={state.bannerError}
      success={state.bannerSuccess}
    >
      <Button variant="outline" onClick={() => dispatch({ type: "go", view: "login" })}>
        Back to sign in
      </Button>
    </SignInCard>
  );
}
