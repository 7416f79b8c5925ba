// Lets the interface's request layer run in Node against the real service, acting as the
// desktop shell's web view would: the bridge object is present (so the sign-in API's
// session bearer is used, since Node keeps no cookies), local storage exists, the build-time
// endpoints point at the test's service, and a fetch that never got a reply fails the way
// WebKit reports it ("Load failed") instead of Node's own wording.
import type { Service } from "./service";

export interface WebviewGlobals {
  storage: Map<string, string>;
}

function memoryStorage(storage: Map<string, string>): Storage {
  return {
    get length() {
      return storage.size;
    },
    key: (index) => [...storage.keys()][index] ?? null,
    getItem: (key) => storage.get(key) ?? null,
    setItem: (key, value) => void storage.set(key, String(value)),
    removeItem: (key) => void storage.delete(key),
    clear: () => storage.clear(),
  };
}

/** Call before the first import of web/platform: the endpoint getters read their values at load. */
export function installWebviewGlobals(service: Service): WebviewGlobals {
  const storage = new Map<string, string>();
  const roles = {
    apiBaseUrl: service.api,
    authBaseUrl: service.api,
    agentBaseUrl: service.api,
    integrationsBaseUrl: service.api,
    webAppBaseUrl: service.web,
  };
  const scope = globalThis as Record<string, unknown>;
  scope.__VELTO_ENDPOINTS__ = roles;
  scope.__VELTO_RELEASE_ENDPOINTS__ = roles;
  scope.localStorage = memoryStorage(storage);
  scope.window = {
    __VELTO__: {
      invoke: async (command: string) => {
        throw new Error(`${command} is not available in this test`);
      },
      listen: () => () => {},
      emit: () => {},
    },
  };

  const nodeFetch = globalThis.fetch;
  globalThis.fetch = async (input, init) => {
    try {
      return await nodeFetch(input, init);
    } catch (error) {
      if (error instanceof TypeError && error.message === "fetch failed") throw new TypeError("Load failed");
      throw error;
    }
  };
  return { storage };
}
