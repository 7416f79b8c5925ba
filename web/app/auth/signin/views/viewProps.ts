// What every sign-in view receives from the screen.
import type { Dispatch } from "react";
import type { SignInFlows } from "../useSignInFlows";
import type { SignInAction, SignInState } from "../signInState";

export interface ViewProps {
  state: SignInState;
  dispatch: Dispatch<SignInAction>;
  flows: SignInFlows;
}
