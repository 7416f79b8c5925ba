// What the sign-in screen says when an operation fails: the sign-in service's own unreachable
// sentence, else the service's message unless it is meant for developers, else the
// operation's own sentence.
import { friendlyAreaErrorMessage, UNREACHABLE } from "../../../platform/errors/friendlyError";
import type { AuthError } from "../../../account/types";

export function signInFailureText(error: AuthError | Error | null | undefined, operationText: string): string {
  if (error && "status" in error && error.status === 0) return UNREACHABLE.signIn;
  return friendlyAreaErrorMessage("signIn", error, operationText);
}
