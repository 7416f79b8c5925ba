// The sign-in API names its routes after the client operations that call them: each name of
// the chain becomes lower-case words joined by "-", and the names are joined by "/".
// `twoFactor.verifyTotp` → "/two-factor/verify-totp".

function kebab(name: string): string {
  return name
    .replace(/([a-z0-9])([A-Z])/g, "$1-$2")
    .replace(/([A-Z]+)([A-Z][a-z])/g, "$1-$2")
    .toLowerCase();
}

export function operationPath(chain: readonly string[]): string {
  return "/" + chain.map(kebab).join("/");
}
