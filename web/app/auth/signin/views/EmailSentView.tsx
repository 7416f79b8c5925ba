import { useEffect } from "react";
import { Button } from "../../../../ui";
import { refetchSession } from "../../../../account/sessionState";
import { SignInCard } from "../SignInCard";
import { TextLink } from "../TextLink";
import type { ViewProps } from "./viewProps";

export function EmailSentView({ state, dispatch, flows }: ViewProps) {
  // The link is opened in another tab or on another device: coming back here is the moment to
  // look whether the session exists now.
  useEffect(() => {
    const check = () => {
      if (document.visibilityState === "visible") void refetchSession();
    };
    document.addEventListener("visibilitychange", check);
    window.addEventListener("focus", check);
    return () => {
      document.removeEventListener("visibilitychange", check);
      window.removeEventListener("focus", check);
    };
  }, []);

  return (
    <SignInCard
      title="Verify your email"
      description={`We sent a link to ${state.email.trim()}. Open it, then come back here.`}
      error={state.bannerError}
      success={state.bannerSuccess}
      footer={
        <TextLink disabled={state.busy} onClick={() => dispatch({ type: "go", view: "login" })}>
          Back to sign in
        </TextLink>
      }
    >
      <Button busy={state.busy} busyLabel="Checking…" onClick={() => void flows.checkVerified()}>
        I've verified my email
      </Button>
      <p className="text-center text-sm text-muted-foreground">Not there? Check your spam folder, or send a new link.</p>
      <TextLink className="self-center" disabled={state.busy} onClick={() => void flows.sendVerificationLink()}>
        Send a new link
      </TextLink>
    </SignInCard>
  );
}
