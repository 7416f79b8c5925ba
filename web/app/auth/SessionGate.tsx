// What the root shows for the sign-in session: the sign-in screen once a check has found no
// session (and until one exists), the application for a signed-in user, and while the first
// check runs either the application for the user this device remembers or a frame skeleton.
import { lazy, Suspense, useEffect, useRef, type ReactNode } from "react";
import { CardSkeleton, FrameSkeleton } from "../../ui";
import { identifyUser } from "../../telemetry/analytics";
import { clearAuthKnown, getAuthKnown, setAuthKnown } from "../../account/deviceMarks";
import { refetchSession, useSession } from "../../account/sessionState";
import { watchSession } from "./sessionWatch";
import type { SessionData, UserSnapshot } from "../../account/types";
import { clearCachedSessionUser, getCachedSessionUser, setCachedSessionUser } from "../../account/userSnapshot";

const SignInScreen = lazy(() => import("./signin/SignInScreen"));

export interface SessionGateProps {
  /** The application for a user: the live session, or the snapshot while the check runs. */
  children(user: SessionData["user"] | UserSnapshot, session: SessionData["session"] | null): ReactNode;
}

export function SessionGate({ children }: SessionGateProps) {
  const { data, isPending, error } = useSession();
  // Unreachable is not signed out: the check simply has not answered yet.
  const answered = !isPending && !(data === null && error?.status === 0);
  const signedOutLatch = useRef(false);
  if (data) signedOutLatch.current = false;
  else if (answered) signedOutLatch.current = true;

  useEffect(() => {
    void refetchSession();
    return watchSession();
  }, []);

  useEffect(() => {
    if (!answered) return;
    if (data) {
      setAuthKnown();
      setCachedSessionUser(data.user);
      identifyUser(data.user.id, data.user.createdAt);
    } else {
      clearAuthKnown();
      clearCachedSessionUser();
    }
  }, [answered, data]);

  if (data) return <>{children(data.user, data.session)}</>;
  if (signedOutLatch.current) {
    return (
      <Suspense
        fallback={
          <div className="flex min-h-full items-center justify-center px-4">
            <CardSkeleton />
          </div>
        }
      >
        <SignInScreen />
      </Suspense>
    );
  }
  const snapshot = getAuthKnown() ? getCachedSessionUser() : null;
  if (snapshot) return <>{children(snapshot, null)}</>;
  return <FrameSkeleton />;
}
