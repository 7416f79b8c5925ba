import { describe, expect, it } from "vitest";
import { composerState, PLACEHOLDERS, type ComposerInputs } from "./composerState";

const base: ComposerInputs = {
  status: "connected",
  isConnected: true,
  isPendingTurn: false,
  offline: false,
  input: "",
  hasReadyReference: false,
  unuploadedFiles: 0,
  uploading: false,
  recording: false,
};

describe("composerState", () => {
  it.each<[string, Partial<ComposerInputs>, { canSend: boolean; canWrite: boolean; stopMode: boolean; placeholder: string; holdsFiles?: boolean }]>([
    ["empty and connected", {}, { canSend: false, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connected }],
    ["typed text", { input: " hi " }, { canSend: true, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connected }],
    ["blank text only", { input: "   \n" }, { canSend: false, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connected }],
    ["a ready reference alone", { hasReadyReference: true }, { canSend: true, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connected }],
    [
      "offline with one file not yet uploaded",
      { offline: true, status: "error", isConnected: false, unuploadedFiles: 1, uploading: true },
      { canSend: true, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.offline, holdsFiles: true },
    ],
    [
      "online with an upload running",
      { input: "look at this", uploading: true, unuploadedFiles: 1 },
      { canSend: false, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.uploading, holdsFiles: false },
    ],
    [
      "a file uploading online does not count as a draft",
      { unuploadedFiles: 1, uploading: true },
      { canSend: false, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.uploading },
    ],
    ["turn running, nothing typed", { status: "streaming", isPendingTurn: true }, { canSend: false, canWrite: true, stopMode: true, placeholder: PLACEHOLDERS.pending }],
    ["turn running with a steer typed", { status: "thinking", isPendingTurn: true, input: "also" }, { canSend: true, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.pending }],
    ["agent starting", { status: "waiting", isConnected: false, input: "x" }, { canSend: false, canWrite: false, stopMode: false, placeholder: PLACEHOLDERS.waiting }],
    ["connecting", { status: "connecting", isConnected: false, input: "x" }, { canSend: true, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connecting }],
    ["recording a voice clip", { input: "x", recording: true }, { canSend: false, canWrite: true, stopMode: false, placeholder: PLACEHOLDERS.connected }],
  ])("%s", (_name, change, expected) => {
    const state = composerState({ ...base, ...change });
    expect(state).toMatchObject(expected);
  });

  it("disables attachment actions while a turn runs or nothing can be written", () => {
    expect(composerState({ ...base, status: "streaming", isPendingTurn: true }).disabled).toBe(true);
    expect(composerState({ ...base, status: "waiting", isConnected: false }).disabled).toBe(true);
    expect(composerState(base).disabled).toBe(false);
  });
});
