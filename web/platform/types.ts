// Shared types of the platform layer: the shell bridge, endpoints, the service's reply
// envelope and release records.
import type { ResolvedTheme } from "../ui/theme/types";

export type Platform = "web" | "desktop" | "ios" | "android";

/** Removes a listener added with `ShellBridge.listen`. */
export type Unlisten = () => void;

/** The object the desktop shell injects as `window.__VELTO__`. */
export interface ShellBridge {
  /** Runs a native command; resolves with its result or rejects with its error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Unlisten | Promise<Unlisten>;
  emit(event: string, payload?: unknown): void | Promise<void>;
}

export interface OsInfo {
  platform?: string;
  family?: string;
  osType: string;
  version?: string;
  arch?: string;
  locale?: string | null;
  exeExtension?: string;
}

/** Every command the shell answers, with its named arguments and its result. */
export interface ShellCommands {
  app_name: { args: void; result: string };
  app_version: { args: void; result: string };
  app_identifier: { args: void; result: string };
  app_bundle_type: { args: void; result: string | null };
  event_emit: { args: { event: string; payload?: unknown }; result: void };
  window_set_theme: { args: { theme: ResolvedTheme | null }; result: void };
  window_theme: { args: void; result: ResolvedTheme };
  window_set_title: { args: { title: string }; result: void };
  window_minimize: { args: void; result: void };
  window_maximize: { args: void; result: void };
  window_unmaximize: { args: void; result: void };
  window_is_maximized: { args: void; result: boolean };
  window_set_focus: { args: void; result: void };
  window_close: { args: void; result: void };
  window_inner_size: { args: void; result: { width: number; height: number } };
  log_write: { args: { level: "error" | "warn" | "info" | "debug" | "trace"; message: string }; result: void };
  opener_open_url: { args: { url: string }; result: void };
  opener_reveal_item_in_dir: { args: { path: string }; result: void };
  os_info: { args: void; result: OsInfo };
  /** Phones: the links that opened the app (and an iOS widget's link); the desktop shell has none. */
  launch_links: { args: void; result: string[] };
  process_exit: { args: { code: number }; result: void };
  process_restart: { args: void; result: void };
  open_vault_item_in_app: { args: { itemId: string; name: string; bytes: Uint8Array | number[] }; result: string };
  read_debug_log_tail: { args: { maxLines: number }; result: string[] };
  append_debug_log_lines: { args: { lines: string[] }; result: void };
  clear_debug_log_files: { args: void; result: void };
  debug_log_file_path: { args: void; result: string };
}

export type ShellCommand = keyof ShellCommands;

/** Service roles and the addresses the build configures for them. */
export interface Endpoints {
  apiBaseUrl: string;
  authBaseUrl: string;
  agentBaseUrl: string;
  integrationsBaseUrl: string;
  webAppBaseUrl: string;
  modelListBaseUrl: string;
  analyticsIngestOrigin: string;
  analyticsAssetOrigin: string;
  analyticsKey: string;
  /** Error-capture destination; empty means errors are not sent anywhere. */
  errorCaptureKey: string;
  privacyPolicyUrl: string;
  termsOfServiceUrl: string;
}

/** The service's reply envelope. */
export interface Envelope<T = unknown> {
  success: boolean;
  data?: T;
  error?: { code?: string; message?: string };
}

/** The release manifest's record, as far as the client compares it. */
export interface ReleaseRecord {
  latest?: string;
  min_supported?: string;
  [field: string]: unknown;
}

export type ReleaseStatus =
  | { status: "current" }
  | { status: "available"; release: ReleaseRecord }
  | { status: "required"; release: ReleaseRecord };
