// Shared shapes of the application frame.
import type { SessionUser, UserSnapshot } from "../../account/types";

/** Who the frame is for: the live user, or the device's snapshot while the session check runs. */
export type FrameUser = SessionUser | UserSnapshot;

export function roleOf(user: FrameUser): string | null {
  return "role" in user ? (user.role ?? null) : null;
}
