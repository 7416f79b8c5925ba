// Arguments whose names say they hold a secret (a password, a key, a token) are never shown,
// neither on a card nor in an approval: the agent may pass them to a tool in the clear.

const SECRET_NAME = /pass|secret|token|key|credential|auth/i;

export const looksSecret = (name: string): boolean => SECRET_NAME.test(name);

export function withoutSecrets(args: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(args).filter(([name]) => !looksSecret(name)));
}
