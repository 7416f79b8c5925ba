// The sign-in screen: e-mail code or password, providers and passkeys where the device has
// them, sign-up, e-mail verification, password reset and the second factor. Loaded lazily by
// the session gate; a successful sign-in changes the session and the gate moves on.
import { useEffect, useReducer, useRef } from "react";
import { getLastSignInMethod } from "../lastSignInMethod";
import { onNativeSignInError } from "../nativeSignIn";
import { cancelPasskeyRequest, passkeyAutofillSupported } from "../passkeys";
import { ProviderButtons } from "./ProviderButtons";
import { useResendCooldown } from "./resendCooldown";
import { readSignInLink, type SignInLink } from "./signInLink";
import { initialSignInState, signInReducer, type SignInState } from "./signInState";
import { useSignInChoices } from "./useSignInChoices";
import { useSignInFlows } from "./useSignInFlows";
import { EmailCodeView } from "./views/EmailCodeView";
import { EmailSentView } from "./views/EmailSentView";
import { ForgotPasswordView } from "./views/ForgotPasswordView";
import { LoginView } from "./views/LoginView";
import { ResetPasswordView } from "./views/ResetPasswordView";
import { ResetSentView } from "./views/ResetSentView";
import { SignUpView } from "./views/SignUpView";
import { TwoFactorView } from "./views/TwoFactorView";

/**
 * What the address said when the screen opened. The query is taken out of the address at once,
 * so it is kept here until a mounted screen has used it: React may throw a first render away
 * (a child still loading) and run the screen's initial state again.
 */
let openingLink: SignInLink | null = null;

function takeOpeningLink(): SignInLink {
  if (!openingLink) {
    openingLink = readSignInLink(window.location.search);
    if (openingLink.clearQuery) {
      const { pathname, hash } = window.location;
      window.history.replaceState(window.history.state, "", pathname + hash);
    }
  }
  return openingLink;
}

/** The screen's first state, with what the address says applied. */
function openingState(): SignInState {
  const lastMethod = getLastSignInMethod();
  const state = initialSignInState(lastMethod === "email" ? "password" : "code");
  const link = takeOpeningLink();
  return {
    ...state,
    view: link.view ?? state.view,
    email: link.email ?? state.email,
    resetToken: link.resetToken ?? state.resetToken,
    bannerError: link.error ?? null,
    bannerSuccess: link.success ?? null,
  };
}

export default function SignInScreen() {
  const [state, dispatch] = useReducer(signInReducer, undefined, openingState);
  const cooldown = useResendCooldown();
  const choices = useSignInChoices();
  const flows = useSignInFlows(state, dispatch, {
    providerFlow: choices.platform === "web" ? "browser" : "phone",
    startCooldown: cooldown.start,
  });
  const rootRef = useRef<HTMLDivElement>(null);

  // Used: a later sign-in screen (after signing out) starts from an address without it.
  useEffect(() => {
    openingLink = { clearQuery: false };
  }, []);

  // A provider sign-in that failed in the system browser, possibly before this screen existed.
  useEffect(() => onNativeSignInError((text) => dispatch({ type: "error", text })), []);

  // A field that was just found wrong is brought into the middle of the view.
  useEffect(() => {
    rootRef.current?.querySelector("[aria-invalid='true']")?.scrollIntoView?.({ block: "center", behavior: "smooth" });
  }, [state.fieldErrors]);

  // Where the browser can suggest passkeys in the e-mail field, ask for one as the view opens.
  const offerAutofill = state.view === "login" && choices.passkey;
  const { offerPasskeyAutofill } = flows;
  const offerRef = useRef(offerPasskeyAutofill);
  offerRef.current = offerPasskeyAutofill;
  useEffect(() => {
    if (!offerAutofill) return;
    let current = true;
    void passkeyAutofillSupported().then((supported) => {
      if (supported && current) void offerRef.current();
    });
    return () => {
      current = false;
      void cancelPasskeyRequest();
    };
  }, [offerAutofill]);

  const lastUsed = getLastSignInMethod();
  const providers = (withPasskey: boolean) => (
    <ProviderButtons
      google={choices.google}
      apple={choices.apple}
      passkey={withPasskey && choices.passkey}
      lastUsed={lastUsed}
      busy={state.busy}
      onProvider={(provider) => void flows.signInWithProvider(provider)}
      onPasskey={() => void flows.signInWithPasskey()}
    />
  );

  const props = { state, dispatch, flows };
  return (
    <div ref={rootRef} className="min-h-full bg-background">
      {state.view === "login" && <LoginView {...props} providers={providers(true)} />}
      {state.view === "email-code" && <EmailCodeView {...props} cooldownLeft={cooldown.secondsLeft} />}
      {state.view === "signup" && <SignUpView {...props} providers={providers(false)} />}
      {state.view === "email-sent" && <EmailSentView {...props} />}
      {state.view === "forgot-password" && <ForgotPasswordView {...props} />}
      {state.view === "reset-sent" && <ResetSentView state={state} dispatch={dispatch} />}
      {state.view === "reset-password" && <ResetPasswordView {...props} />}
      {state.view === "two-factor" && <TwoFactorView {...props} />}
    </div>
  );
}
