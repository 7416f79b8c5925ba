// Values the build puts in place (web/vite.config.ts `define`).
declare const __VELTO_ENDPOINTS__: Partial<Record<string, string>>;
/** The production values, used for every role the chosen flavour leaves empty. */
declare const __VELTO_RELEASE_ENDPOINTS__: Partial<Record<string, string>>;
declare const __VELTO_VERSION__: string;

interface Window {
  /** Injected by the desktop shell at document start; absent in an ordinary browser. */
  __VELTO__?: import("./platform/types").ShellBridge;
}
