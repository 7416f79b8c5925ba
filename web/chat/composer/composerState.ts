// What the composer may do right now, computed from the connection, the network, the input
// and the attachment list. One function so the rules read as one list and test as a table.
import type { ChatStatus } from "../types";

export interface ComposerInputs {
  status: ChatStatus;
  isConnected: boolean;
  isPendingTurn: boolean;
  /** The system reports no network. */
  offline: boolean;
  input: string;
  hasReadyReference: boolean;
  /** Local files not yet in the Vault. */
  unuploadedFiles: number;
  uploading: boolean;
  recording: boolean;
}

export interface ComposerState {
  offline: boolean;
  canWrite: boolean;
  /** While offline, local files go with the message and are uploaded when it is delivered. */
  holdsFiles: boolean;
  hasDraft: boolean;
  disabled: boolean;
  canSend: boolean;
  stopMode: boolean;
  placeholder: string;
}

export const PLACEHOLDERS = {
  offline: "Sends when you're back online",
  uploading: "Uploading attachment…",
  waiting: "Agent starting up…",
  pending: "Send another message…",
  connected: "Ask anything… @ to reference, / for commands.",
  connecting: "Connecting…",
} as const;

const WRITABLE_STATUSES: ReadonlySet<ChatStatus> = new Set(["idle", "connecting", "error"]);

export function composerState(inputs: ComposerInputs): ComposerState {
  const { offline } = inputs;
  const canWrite = inputs.isConnected || WRITABLE_STATUSES.has(inputs.status) || offline;
  const holdsFiles = offline && inputs.unuploadedFiles > 0;
  const hasDraft = inputs.input.trim() !== "" || inputs.hasReadyReference || holdsFiles;
  const uploadBlocks = inputs.uploading && !offline;
  const placeholder = offline
    ? PLACEHOLDERS.offline
    : inputs.uploading
      ? PLACEHOLDERS.uploading
      : inputs.status === "waiting"
        ? PLACEHOLDERS.waiting
        : inputs.isPendingTurn
          ? PLACEHOLDERS.pending
          : inputs.isConnected
            ? PLACEHOLDERS.connected
            : PLACEHOLDERS.connecting;
  return {
    offline,
    canWrite,
    holdsFiles,
    hasDraft,
    disabled: !canWrite || inputs.isPendingTurn,
    canSend: hasDraft && canWrite && !inputs.recording && !uploadBlocks,
    stopMode: inputs.isPendingTurn && !hasDraft,
    placeholder,
  };
}
