// How console arguments become one log message: joined by spaces, texts as they are, errors as
// their stack (or message), everything else as JSON or its own text form.
import { hideSecretFields, maskSecretsInText } from "./maskSecrets";

function describe(value: unknown): string {
  if (typeof value === "string") return value;
  if (value instanceof Error) return value.stack || value.message || String(value);
  if (value === undefined || typeof value === "function" || typeof value === "symbol" || typeof value === "bigint") {
    return String(value);
  }
  try {
    return JSON.stringify(value, hideSecretFields) ?? String(value);
  } catch {
    // Cycles and exotic objects.
    return String(value);
  }
}

export function consoleMessage(args: readonly unknown[]): string {
  return maskSecretsInText(args.map(describe).join(" "));
}
