// Avatars uploaded to the service are served by the sign-in API under "/avatars/"; the service
// may answer with a path or with an address on another origin, so such paths are re-based onto
// the sign-in API. Any other picture (a provider's) is used as it is.
import { authBaseUrl } from "../../platform/endpoints";

export function resolveAvatarUrl(image: string | null | undefined, base: string = authBaseUrl()): string | null {
  const value = image?.trim();
  if (!value) return null;
  let parsed: URL;
  try {
    parsed = new URL(value, "http://relative.invalid");
  } catch {
    return null;
  }
  if (parsed.pathname.startsWith("/avatars/")) return `${base}${parsed.pathname}${parsed.search}`;
  return value;
}
