// The authenticator key of a TOTP set-up address ("otpauth://totp/…?secret=…"), written in
// groups of four characters so it can be typed by hand without losing one's place.

export function totpSecret(totpUri: string): string | null {
  try {
    return new URL(totpUri).searchParams.get("secret") || null;
  } catch {
    return null;
  }
}

export function groupsOfFour(secret: string): string {
  return (secret.replace(/\s+/g, "").match(/.{1,4}/g) ?? []).join(" ");
}
