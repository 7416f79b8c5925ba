// What ProfileProvider offers to the screens below it.
import { createContext, useContext } from "react";
import type { Profile } from "./types";

export interface ProfileContextValue {
  profiles: Profile[];
  activeProfile: Profile | null;
  activeProfileId: string | null;
  /** Increases with every switch, so anything keyed by it starts afresh. */
  profileEpoch: number;
  isLoading: boolean;
  isSwitchingProfile: boolean;
  error: Error | null;
  refresh(): Promise<void>;
  switchProfile(id: string): Promise<void>;
  createProfile(name: string): Promise<Profile>;
  completeOnboarding(id: string): Promise<void>;
}

export const ProfileContext = createContext<ProfileContextValue | null>(null);

export function useProfiles(): ProfileContextValue {
  const value = useContext(ProfileContext);
  if (!value) throw new Error("useProfiles needs a ProfileProvider above it.");
  return value;
}
