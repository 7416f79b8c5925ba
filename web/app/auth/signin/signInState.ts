// The sign-in screen's state. Moving to another view clears the typed code, both banners and
// the field errors, so nothing said about one step lingers on the next.
import type { TwoFactorMethod } from "../../../account/types";

export type SignInView =
  | "login"
  | "email-code"
  | "signup"
  | "forgot-password"
  | "reset-sent"
  | "reset-password"
  | "email-sent"
  | "two-factor";

export type LoginMode = "code" | "password";
export type SignUpStep = "email" | "name" | "password";
export type FieldName = "email" | "password" | "name" | "code" | "captcha";
export type FieldErrors = Partial<Record<FieldName, string>>;

export interface SignInState {
  view: SignInView;
  loginMode: LoginMode;
  signUpStep: SignUpStep;
  email: string;
  password: string;
  name: string;
  emailCode: string;
  resetToken: string;
  twoFactorMethod: TwoFactorMethod;
  twoFactorCode: string;
  trustDevice: boolean;
  busy: boolean;
  bannerError: string | null;
  bannerSuccess: string | null;
  fieldErrors: FieldErrors;
}

export type TextField = "email" | "password" | "name" | "emailCode" | "twoFactorCode";

export type SignInAction =
  | { type: "go"; view: SignInView }
  | { type: "type"; field: TextField; value: string }
  | { type: "loginMode"; mode: LoginMode }
  | { type: "signUpStep"; step: SignUpStep }
  | { type: "twoFactorMethod"; method: TwoFactorMethod }
  | { type: "trustDevice"; trust: boolean }
  | { type: "resetToken"; token: string }
  | { type: "busy"; busy: boolean }
  | { type: "error"; text: string | null }
  | { type: "success"; text: string | null }
  | { type: "fieldErrors"; errors: FieldErrors };

export function initialSignInState(loginMode: LoginMode): SignInState {
  return {
    view: "login",
    loginMode,
    signUpStep: "email",
    email: "",
    password: "",
    name: "",
    emailCode: "",
    resetToken: "",
    twoFactorMethod: "totp",
    twoFactorCode: "",
    trustDevice: false,
    busy: false,
    bannerError: null,
    bannerSuccess: null,
    fieldErrors: {},
  };
}

export function signInReducer(state: SignInState, action: SignInAction): SignInState {
  switch (action.type) {
    case "go":
      return {
        ...state,
        view: action.view,
        emailCode: "",
        twoFactorCode: "",
        bannerError: null,
        bannerSuccess: null,
        fieldErrors: {},
        signUpStep: action.view === "signup" ? "email" : state.signUpStep,
      };
    case "type": {
      // Typing into a field settles what was said about it.
      const fieldErrors = { ...state.fieldErrors };
      delete fieldErrors[action.field === "emailCode" || action.field === "twoFactorCode" ? "code" : action.field];
      return { ...state, [action.field]: action.value, fieldErrors };
    }
    case "loginMode":
      return { ...state, loginMode: action.mode, bannerError: null, fieldErrors: {} };
    case "signUpStep":
      return { ...state, signUpStep: action.step, fieldErrors: {} };
    case "twoFactorMethod":
      return { ...state, twoFactorMethod: action.method, twoFactorCode: "", fieldErrors: {}, bannerError: null };
    case "trustDevice":
      return { ...state, trustDevice: action.trust };
    case "resetToken":
      return { ...state, resetToken: action.token };
    case "busy":
      return { ...state, busy: action.busy };
    case "error":
      return { ...state, bannerError: action.text, bannerSuccess: action.text ? null : state.bannerSuccess };
    case "success":
      return { ...state, bannerSuccess: action.text, bannerError: action.text ? null : state.bannerError };
    case "fieldErrors":
      return { ...state, fieldErrors: action.errors };
  }
}
