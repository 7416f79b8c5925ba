// Shared types of sign-in and the account session.

/** A failed sign-in API call: the service's code, a message and the HTTP status (0: unreachable). */
export interface AuthError {
  code?: string;
  message: string;
  status: number;
}

export type AuthReply<T> = { data: T; error: null } | { data: null; error: AuthError };

export interface SessionUser {
  id: string;
  email: string;
  name: string;
  image?: string | null;
  role?: string | null;
  createdAt?: string | null;
}

export interface SessionRecord {
  id: string;
  /** Set while a staff member is viewing the application as this user. */
  impersonatedBy?: string | null;
}

export interface SessionData {
  session: SessionRecord;
  user: SessionUser;
}

/** What the device keeps of the signed-in user, to paint the application before the check answers. */
export interface UserSnapshot {
  id: string;
  email: string;
  name: string;
  image: string | null;
}

export type SignInMethod = "email" | "email-otp" | "passkey" | "google" | "apple";

export type SocialProvider = "google" | "apple";

export type TwoFactorMethod = "totp" | "backup";
