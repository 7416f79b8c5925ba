// Other areas hook into sign-out here: before-sign-out handlers run while the session still
// exists (a phone unregisters from push), clear-on-sign-out handlers drop what the account
// left in this window (offline conversations, in-memory caches, analytics identity).
export type SignOutHandler = () => void | Promise<void>;

const beforeSignOut = new Set<SignOutHandler>();
const clearOnSignOut = new Set<SignOutHandler>();

function register(registry: Set<SignOutHandler>, handler: SignOutHandler): () => void {
  registry.add(handler);
  return () => registry.delete(handler);
}

export const onBeforeSignOut = (handler: SignOutHandler) => register(beforeSignOut, handler);
export const onClearOnSignOut = (handler: SignOutHandler) => register(clearOnSignOut, handler);

/** Runs every handler, even after one fails; resolves to the failures. */
async function runAll(registry: Set<SignOutHandler>): Promise<unknown[]> {
  const failures: unknown[] = [];
  for (const handler of [...registry]) {
    try {
      await handler();
    } catch (error) {
      failures.push(error);
    }
  }
  return failures;
}

export const runBeforeSignOut = () => runAll(beforeSignOut);
export const runClearOnSignOut = () => runAll(clearOnSignOut);
