// Keeping credentials out of the debug log. The chat socket and deliverable downloads carry the
// access token in a `token` query parameter, so every recorded address has that value replaced;
// log texts get the same treatment plus bearer values and JWTs, because an error message or a
// logged object can quote an address or a header verbatim.

export const SECRET_MASK = "***";

function decodedName(name: string): string {
  try {
    return decodeURIComponent(name.replace(/\+/g, " "));
  } catch {
    return name;
  }
}

/** Replaces the value of every `token` parameter in a query text (without its leading "?"). */
function maskQuery(query: string): string {
  return query
    .split("&")
    .map((pair) => {
      const equals = pair.indexOf("=");
      const name = equals === -1 ? pair : pair.slice(0, equals);
      if (decodedName(name) !== "token") return pair;
      return equals === -1 ? pair : `${name}=${SECRET_MASK}`;
    })
    .join("&");
}

/**
 * The address resolved against `base` (the page), with every `token` query value masked. An
 * address that does not parse is masked as it stands, so a bad address never skips the mask.
 */
export function maskedUrl(address: string, base?: string): string {
  let resolved = address;
  try {
    resolved = new URL(address, base).href;
  } catch {
    // Keep the text as given.
  }
  const queryAt = resolved.indexOf("?");
  if (queryAt === -1) return resolved;
  const hashAt = resolved.indexOf("#", queryAt);
  const end = hashAt === -1 ? resolved.length : hashAt;
  return resolved.slice(0, queryAt + 1) + maskQuery(resolved.slice(queryAt + 1, end)) + resolved.slice(end);
}

const TOKEN_PARAMETER = /([?&]token=)[^&#\s"'`<>]+/g;
const BEARER_VALUE = /\b(Bearer\s+)[A-Za-z0-9\-._~+/]+=*/gi;
const JWT = /\beyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*/g;

/** Masks token parameters, bearer values and JWTs wherever they occur in a free text. */
export function maskSecretsInText(text: string): string {
  if (!text.includes("token=") && !/bearer|eyJ/i.test(text)) return text;
  return text.replace(TOKEN_PARAMETER, `$1${SECRET_MASK}`).replace(BEARER_VALUE, `$1${SECRET_MASK}`).replace(JWT, SECRET_MASK);
}

const SECRET_FIELD = /token|password|passwd|secret|authorization|cookie|api[-_]?key/i;

/** A JSON.stringify replacer that hides the values of fields whose names say they are secret. */
export function hideSecretFields(key: string, value: unknown): unknown {
  return key !== "" && SECRET_FIELD.test(key) && value !== null && value !== undefined && typeof value !== "object"
    ? SECRET_MASK
    : value;
}
