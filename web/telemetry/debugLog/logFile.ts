// The log files on disk, reached through the shell's native commands. Outside the shell there is
// no file: the log then lives only in memory for the page's lifetime.
import { invokeNative } from "../../platform/shell/native";

export interface DebugLogFile {
  append(lines: string[]): Promise<void>;
  /** The last `maxLines` lines across the current file and its archives, oldest first. */
  readTail(maxLines: number): Promise<string[]>;
  /** Removes the current file and every archive. */
  clear(): Promise<void>;
  path(): Promise<string>;
}

export const shellLogFile: DebugLogFile = {
  append: (lines) => invokeNative("append_debug_log_lines", { lines }),
  readTail: (maxLines) => invokeNative("read_debug_log_tail", { maxLines }),
  clear: () => invokeNative("clear_debug_log_files"),
  path: () => invokeNative("debug_log_file_path"),
};
