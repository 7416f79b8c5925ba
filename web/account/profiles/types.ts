// Profiles: the unit that scopes all of an account's data.

export interface Profile {
  id: string;
  name: string;
  isDefault: boolean;
  /** Null until the profile's onboarding is done. */
  onboardingCompletedAt: string | null;
}

export interface ProfileList {
  profiles: Profile[];
  activeProfileId: string | null;
}
