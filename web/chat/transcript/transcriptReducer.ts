// How the live events of a turn assemble the transcript. A pure reducer: the caller makes the
// ids and reads the clock, so the same events always give the same transcript. A turn streams
// thousands of deltas, so each step copies only the message it changes and the list around it;
// an event that changes nothing hands back the very same state object.
import type {
  AccountRequest,
  ChatMessage,
  LiveMessage,
  QuestionSet,
  StopReason,
  SubagentEntry,
  SubagentUpdate,
  ToolCall,
  ToolEntry,
  ToolResult,
  TurnMeta,
} from "../types";
import { callPresentation } from "../tools/callPresentation";
import { failureSummary } from "../tools/failureSummary";
import { resultSummary } from "../tools/resultSummary";
import { settledPreview } from "../tools/settledPreview";
import { parseAccountRequest, parseQuestionSet, runInfo } from "./parseStored";
import { lastUserIndex } from "./selectors";
import { settledCard, toolCard } from "../tools/toolCard";
import { toolDetail } from "../tools/toolDetail";
import { normalizeToolName, toolBaseName } from "../tools/toolName";

export interface TranscriptState {
  messages: ChatMessage[];
  /** Reply text streamed since the current streamed message started. */
  pendingText: string;
  /** Reasoning not yet placed on a message. */
  pendingReasoning: string;
  /** What the live reasoning row shows: the whole pending reasoning. */
  liveReasoning: string;
  /** Calls with one batch number ran together; the next call after a result starts a new one. */
  batch: number;
  resultSeen: boolean;
  /** The message the agent opened when it started work on its own. */
  driverMessageId: string | null;
  /** The service said a stop is under way in this turn. */
  stopAcknowledged: boolean;
}

/**
 * Events that may add a message carry the id and time for it (`id`, `now`); a tool call also
 * carries its entry's id (`id`) beside the id of the message it may open (`messageId`).
 */
export type TranscriptEvent =
  | { type: "messageStart" }
  | { type: "messageEnd" }
  | { type: "delta"; content: string; id: string; now: number }
  | { type: "reasoningDelta"; content: string }
  | { type: "toolCall"; call: ToolCall; id: string; messageId: string; now: number }
  | { type: "toolProgress"; name: string; detail: string }
  | { type: "toolRun"; callId: string; runId: string; runLabel?: string }
  | { type: "toolResult"; result: ToolResult }
  | { type: "turnAnswer"; fullResponse: string; id: string; now: number }
  | { type: "recallSources"; sources: unknown[] }
  | { type: "turnStopped"; reason: StopReason }
  | { type: "stopping" }
  | { type: "turnComplete"; id: string; now: number }
  | { type: "turnFailed" }
  | { type: "turnMeta"; meta: TurnMeta; now: number }
  | { type: "summary"; summary: string; replyHead: string }
  | { type: "subagent"; update: SubagentUpdate }
  | { type: "subagentFrame"; childId: string; frame: unknown }
  | { type: "driverStart"; reason?: string; id: string; now: number }
  | { type: "driverEnd"; kept: boolean }
  | { type: "message"; message: LiveMessage }
  | { type: "userSent"; message: ChatMessage };

/** The first words of a message the agent wrote after starting work on its own. */
export const SELF_STARTED_MARKER = "Picked this up on my own —";

/** What a subagent's streamed text keeps; older text scrolls away. */
export const SUBAGENT_TEXT_LIMIT = 16000;

export function emptyTranscriptState(messages: ChatMessage[] = []): TranscriptState {
  return {
    messages,
    pendingText: "",
    pendingReasoning: "",
    liveReasoning: "",
    batch: 0,
    resultSeen: false,
    driverMessageId: null,
    stopAcknowledged: false,
  };
}

export function applyTranscriptEvent(state: TranscriptState, event: TranscriptEvent): TranscriptState {
  switch (event.type) {
    case "messageStart":
    case "messageEnd":
      return state.pendingText === "" ? state : { ...state, pendingText: "" };
    case "delta":
      return onDelta(state, event.content, event.id, event.now);
    case "reasoningDelta":
      return onReasoningDelta(state, event.content);
    case "toolCall":
      return onToolCall(state, event);
    case "toolProgress":
      return onToolProgress(state, event.name, event.detail);
    case "toolRun":
      return onToolRun(state, event.callId, event.runId, event.runLabel);
    case "toolResult":
      return onToolResult(state, event.result);
    case "turnAnswer":
      return onTurnAnswer(state, event.fullResponse, event.id, event.now);
    case "recallSources":
      return onRecallSources(state, event.sources);
    case "turnStopped":
      return onTurnStopped(state, event.reason);
    case "stopping":
      return state.stopAcknowledged ? state : { ...state, stopAcknowledged: true };
    case "turnComplete":
      return onTurnComplete(state, event.id, event.now);
    case "turnFailed":
      return onTurnFailed(state);
    case "turnMeta":
      return onTurnMeta(state, event.meta, event.now);
    case "summary":
      return onSummary(state, event.summary, event.replyHead);
    case "subagent":
      return onSubagent(state, event.update);
    case "subagentFrame":
      return onSubagentFrame(state, event.childId, event.frame);
    case "driverStart":
      return onDriverStart(state, event.reason, event.id, event.now);
    case "driverEnd":
      return onDriverEnd(state, event.kept);
    case "message":
      return onLiveMessage(state, event.message);
    case "userSent":
      return onUserSent(state, event.message);
  }
}

// ---- Reading messages

const isBlank = (text: string | undefined): boolean => !text || text.trim() === "";
const hasTools = (message: ChatMessage): boolean => (message.tools?.length ?? 0) > 0;
const isAssistant = (message: ChatMessage | undefined): message is ChatMessage => message?.role === "assistant";

/** An assistant message holding only reply text: streamed text may keep growing it. */
function isPlainReply(message: ChatMessage | undefined): boolean {
  return isAssistant(message) && !hasTools(message) && !message.content.startsWith(SELF_STARTED_MARKER);
}

/** Reasoning that only repeats the reply text streamed so far. */
function repeatsReply(pendingText: string, reasoning: string): boolean {
  const text = pendingText.trim();
  const repeat = reasoning.trim();
  if (text === "" || repeat === "") return false;
  return text === repeat || text.endsWith(repeat) || repeat.endsWith(text);
}

/** Index of the last assistant message of the current turn with something written in it. */
function lastReplyIndex(messages: readonly ChatMessage[]): number {
  for (let i = messages.length - 1; i >= 0 && messages[i].role !== "user"; i -= 1) {
    if (!isBlank(messages[i].content)) return i;
  }
  return -1;
}

// ---- Writing messages: copy the list and only the message that changes.

function replaceAt(messages: ChatMessage[], index: number, message: ChatMessage): ChatMessage[] {
  const next = messages.slice();
  next[index] = message;
  return next;
}

/** Spread into a state whose pending reasoning was placed or is given up. */
const NO_REASONING: Pick<TranscriptState, "pendingReasoning" | "liveReasoning"> = { pendingReasoning: "", liveReasoning: "" };

interface ToolPosition {
  message: number;
  tool: number;
}

/** The last entry matching, searching the whole transcript from the end. */
function findTool(messages: readonly ChatMessage[], matches: (entry: ToolEntry) => boolean): ToolPosition | null {
  for (let m = messages.length - 1; m >= 0; m -= 1) {
    const tools = messages[m].tools;
    if (!tools) continue;
    for (let t = tools.length - 1; t >= 0; t -= 1) if (matches(tools[t])) return { message: m, tool: t };
  }
  return null;
}

function replaceTool(messages: ChatMessage[], at: ToolPosition, entry: ToolEntry): ChatMessage[] {
  const message = messages[at.message];
  const tools = message.tools!.slice();
  tools[at.tool] = entry;
  return replaceAt(messages, at.message, { ...message, tools });
}

/** Every running entry of the transcript settles with the given status. */
function settleRunning(messages: ChatMessage[], status: "stopped" | "error"): ChatMessage[] {
  let next = messages;
  messages.forEach((message, index) => {
    if (!message.tools?.some((entry) => entry.status === "running")) return;
    if (next === messages) next = messages.slice();
    next[index] = {
      ...message,
      tools: message.tools.map((entry) => (entry.status === "running" ? { ...entry, status } : entry)),
    };
  });
  return next;
}

// ---- Streamed text and reasoning

function onDelta(state: TranscriptState, content: string, id: string, now: number): TranscriptState {
  if (content === "") return state;
  const pendingText = state.pendingText + content;
  const { messages } = state;
  const last = messages[messages.length - 1];
  const reasoning = state.pendingReasoning.trim();

  // A reply the agent stopped early is finished: "Continue working" writes a reply of its own
  // after it rather than over it.
  if (isPlainReply(last) && !last.stopped) {
    const updated: ChatMessage = { ...last, content: pendingText };
    const placesReasoning = !last.reasoning && reasoning !== "";
    if (placesReasoning) updated.reasoning = reasoning;
    return {
      ...state,
      pendingText,
      messages: replaceAt(messages, messages.length - 1, updated),
      ...(placesReasoning ? NO_REASONING : {}),
    };
  }

  const reply: ChatMessage = { id, role: "assistant", content: pendingText, createdAt: now };
  if (reasoning !== "") reply.reasoning = reasoning;
  return { ...state, pendingText, messages: [...messages, reply], ...NO_REASONING };
}

function onReasoningDelta(state: TranscriptState, content: string): TranscriptState {
  if (content === "" || repeatsReply(state.pendingText, content)) return state;
  const pendingReasoning = state.pendingReasoning + content;
  return { ...state, pendingReasoning, liveReasoning: pendingReasoning };
}

// ---- Tool calls

const joinReasoning = (...parts: (string | undefined)[]): string | undefined =>
  parts.filter((part): part is string => !isBlank(part)).join("\n\n") || undefined;

function onToolCall(state: TranscriptState, event: Extract<TranscriptEvent, { type: "toolCall" }>): TranscriptState {
  const { call } = event;
  const name = normalizeToolName(call.name);
  let reasoning = joinReasoning(state.pendingReasoning.trim() || call.reasoning?.trim());

  const startsBatch = state.resultSeen;
  const batch = startsBatch ? state.batch + 1 : state.batch;
  const entry: ToolEntry = { id: event.id, name, batch, status: "running" };
  if (call.callId) entry.callId = call.callId;
  const detail = toolDetail(name, call.args, call.detail);
  if (detail) entry.detail = detail;
  const card = toolCard(name, call.args);
  if (card) entry.card = card;
  if (typeof call.args.action === "string") entry.action = call.args.action;
  const { labels, preview } = callPresentation(name, call.args);
  if (labels) entry.labels = labels;
  if (preview) entry.preview = preview;

  const base = toolBaseName(name);
  const ask: QuestionSet | null = base === "ask_user" ? parseQuestionSet(call.args) : null;
  const connect: AccountRequest | null = base === "connect_account" ? parseAccountRequest(call.args) : null;

  let messages = state.messages;
  const last = messages[messages.length - 1];
  if (isAssistant(last) && !hasTools(last) && isBlank(last.content)) {
    // An empty reply opened for this step (it may hold the step's reasoning): the call replaces
    // it. Reply text stays its own message and keeps its own reasoning.
    reasoning ??= joinReasoning(last.reasoning);
    messages = messages.slice(0, -1);
  }

  const tail = messages[messages.length - 1];
  const joins =
    !ask &&
    !connect &&
    isAssistant(tail) &&
    hasTools(tail) &&
    isBlank(tail.content) &&
    !tail.asks?.length &&
    !tail.connects?.length;

  if (joins) {
    const joined: ChatMessage = { ...tail, tools: [...tail.tools!, entry] };
    const together = joinReasoning(tail.reasoning, reasoning);
    if (together) joined.reasoning = together;
    messages = replaceAt(messages, messages.length - 1, joined);
  } else {
    const step: ChatMessage = { id: event.messageId, role: "assistant", content: "", tools: [entry], createdAt: event.now };
    if (reasoning) step.reasoning = reasoning;
    if (ask) step.asks = [ask];
    if (connect) step.connects = [connect];
    messages = [...messages, step];
  }

  return { ...state, messages, batch, resultSeen: false, ...NO_REASONING };
}

function onToolProgress(state: TranscriptState, rawName: string, detail: string): TranscriptState {
  const name = normalizeToolName(rawName);
  const at = findTool(state.messages, (entry) => entry.status === "running" && entry.name === name);
  if (!at) return state;
  const entry = state.messages[at.message].tools![at.tool];
  if (entry.detail === detail) return state;
  return { ...state, messages: replaceTool(state.messages, at, { ...entry, detail }) };
}

function onToolRun(state: TranscriptState, callId: string, runId: string, runLabel: string | undefined): TranscriptState {
  if (!callId) return state;
  const at = findTool(state.messages, (entry) => entry.callId === callId);
  if (!at) return state;
  const entry = state.messages[at.message].tools![at.tool];
  const updated: ToolEntry = { ...entry };
  if (!entry.runId && runId) updated.runId = runId;
  if (!entry.run?.label && runLabel) updated.run = { ...entry.run, label: runLabel };
  if (updated.runId === entry.runId && updated.run === entry.run) return state;
  return { ...state, messages: replaceTool(state.messages, at, updated) };
}

/** A failed question call takes its questions back: there is nothing left to answer. */
function withoutAsksOfCall(messages: ChatMessage[], callId: string): ChatMessage[] {
  let next = messages;
  messages.forEach((message, index) => {
    if (!message.asks || !message.tools?.some((entry) => entry.callId === callId)) return;
    if (next === messages) next = messages.slice();
    const { asks: _dropped, ...rest } = message;
    next[index] = rest;
  });
  return next;
}

function onToolResult(state: TranscriptState, result: ToolResult): TranscriptState {
  const name = normalizeToolName(result.name);
  let messages = state.messages;
  if (!result.success && result.callId && toolBaseName(name) === "ask_user") {
    messages = withoutAsksOfCall(messages, result.callId);
  }

  const running = (entry: ToolEntry) => entry.status === "running";
  const at =
    (result.callId ? findTool(messages, (entry) => running(entry) && entry.callId === result.callId) : null) ??
    findTool(messages, (entry) => running(entry) && entry.name === name);

  if (at) {
    const entry = messages[at.message].tools![at.tool];
    const updated: ToolEntry = { ...entry, status: result.success ? "done" : "error" };
    const failure = result.success ? undefined : failureSummary(result.reason ?? result.error);
    const summary = result.success ? (resultSummary(entry, result.output) ?? entry.summary) : (failure ?? entry.summary);
    if (summary) updated.summary = summary;
    const preview = settledPreview(entry.preview, result.output);
    if (preview) updated.preview = preview;
    else delete updated.preview;
    const card = entry.card;
    if (card) updated.card = settledCard(card, result.output, failure);
    if (result.itemId) updated.artifactItemId = result.itemId;
    if (result.openedItemId) updated.openedItemId = result.openedItemId;
    if (result.taskId) updated.taskId = result.taskId;
    if (result.runId) updated.runId = result.runId;
    const reported = runInfo({
      run_label: result.runLabel,
      run_state: result.runState,
      run_outcome: result.runOutcome,
      run_files: result.runFiles,
    });
    if (reported) updated.run = { ...entry.run, ...reported };
    messages = replaceTool(messages, at, updated);
  }

  if (messages === state.messages && state.resultSeen) return state;
  return { ...state, messages, resultSeen: true };
}

// ---- The end of a turn

function onTurnAnswer(state: TranscriptState, fullResponse: string, id: string, now: number): TranscriptState {
  if (isBlank(fullResponse) || lastReplyIndex(state.messages) !== -1) return state;
  const answer: ChatMessage = { id, role: "assistant", content: fullResponse, createdAt: now };
  return { ...state, messages: [...state.messages, answer] };
}

function onRecallSources(state: TranscriptState, raw: unknown[]): TranscriptState {
  const sources = raw.filter((source): source is string => typeof source === "string" && source.trim() !== "");
  const index = lastReplyIndex(state.messages);
  if (sources.length === 0 || index === -1) return state;
  return { ...state, messages: replaceAt(state.messages, index, { ...state.messages[index], sources }) };
}

function onTurnStopped(state: TranscriptState, reason: StopReason): TranscriptState {
  const { messages } = state;
  const last = messages[messages.length - 1];
  if (!isAssistant(last) || last.stopped === reason) return state;
  return { ...state, messages: replaceAt(messages, messages.length - 1, { ...last, stopped: reason }) };
}

function onTurnComplete(state: TranscriptState, id: string, now: number): TranscriptState {
  let messages = settleRunning(state.messages, state.stopAcknowledged ? "stopped" : "error");

  // Reasoning that never reached a message: put it where the turn left off.
  const reasoning = state.pendingReasoning.trim();
  if (reasoning !== "" && !repeatsReply(state.pendingText, reasoning)) {
    const last = messages[messages.length - 1];
    const takesIt =
      isAssistant(last) &&
      !last.reasoning &&
      (isPlainReply(last) || (hasTools(last) && isBlank(last.content)));
    messages = takesIt
      ? replaceAt(messages, messages.length - 1, { ...last, reasoning })
      : [...messages, { id, role: "assistant", content: "", reasoning, createdAt: now }];
  }

  if (messages === state.messages && !state.stopAcknowledged && state.pendingReasoning === "" && state.liveReasoning === "") {
    return state;
  }
  return { ...state, messages, stopAcknowledged: false, ...NO_REASONING };
}

function onTurnFailed(state: TranscriptState): TranscriptState {
  const messages = settleRunning(state.messages, "error");
  // The failed turn's unplaced reasoning must not land on the next turn's reply.
  if (messages === state.messages && !state.stopAcknowledged && state.pendingReasoning === "" && state.liveReasoning === "") {
    return state;
  }
  return { ...state, messages, stopAcknowledged: false, ...NO_REASONING };
}

function onTurnMeta(state: TranscriptState, meta: TurnMeta, now: number): TranscriptState {
  const elapsed = meta.elapsedMs;
  if (typeof elapsed !== "number" || !Number.isFinite(elapsed)) return state;
  const index = lastReplyIndex(state.messages);
  if (index === -1) return state;
  const reply = { ...state.messages[index], createdAt: now - elapsed, durationMs: elapsed };
  return { ...state, messages: replaceAt(state.messages, index, reply) };
}

function onSummary(state: TranscriptState, summary: string, replyHead: string): TranscriptState {
  const head = replyHead.trim();
  const short = summary.trim();
  if (head === "" || short === "") return state;
  const { messages } = state;
  for (let i = messages.length - 1; i >= 0 && messages[i].role !== "user"; i -= 1) {
    if (messages[i].role === "assistant" && messages[i].content.trim().startsWith(head)) {
      if (messages[i].summary === short) return state;
      return { ...state, messages: replaceAt(messages, i, { ...messages[i], summary: short }) };
    }
  }
  return state;
}

// ---- Subagents

/** The last "spawn_subagents" entry of the last message holding one. */
function findSpawnEntry(messages: readonly ChatMessage[]): ToolPosition | null {
  return findTool(messages, (entry) => toolBaseName(entry.name) === "spawn_subagents");
}

function withSubagents(state: TranscriptState, at: ToolPosition, subagents: SubagentEntry[]): TranscriptState {
  const entry = state.messages[at.message].tools![at.tool];
  return { ...state, messages: replaceTool(state.messages, at, { ...entry, subagents }) };
}

function onSubagent(state: TranscriptState, update: SubagentUpdate): TranscriptState {
  if (!update.childId) return state;
  const at = findSpawnEntry(state.messages);
  if (!at) return state;
  const subagents = state.messages[at.message].tools![at.tool].subagents ?? [];
  const index = subagents.findIndex((subagent) => subagent.childId === update.childId);
  const merged: SubagentEntry =
    index === -1 ? { childId: update.childId, role: update.role ?? "subagent", status: update.status } : { ...subagents[index] };
  merged.status = update.status;
  if (update.role !== undefined) merged.role = update.role;
  if (update.task !== undefined) merged.task = update.task;
  const usage = update.usage;
  if (usage?.inputTokens !== undefined) merged.inputTokens = usage.inputTokens;
  if (usage?.outputTokens !== undefined) merged.outputTokens = usage.outputTokens;
  if (usage?.costUsd !== undefined) merged.costUsd = usage.costUsd;
  const next = index === -1 ? [...subagents, merged] : subagents.map((subagent, i) => (i === index ? merged : subagent));
  return withSubagents(state, at, next);
}

function onSubagentFrame(state: TranscriptState, childId: string, frame: unknown): TranscriptState {
  if (!frame || typeof frame !== "object") return state;
  const { type, content, name } = frame as Record<string, unknown>;
  const at = findSpawnEntry(state.messages);
  if (!at) return state;
  const subagents = state.messages[at.message].tools![at.tool].subagents ?? [];
  const index = subagents.findIndex((subagent) => subagent.childId === childId);
  if (index === -1) return state;
  const subagent = subagents[index];

  let updated: SubagentEntry;
  if (type === "chunk" && typeof content === "string" && content !== "") {
    const liveText = (subagent.liveText ?? "") + content;
    updated = { ...subagent, liveText: liveText.length > SUBAGENT_TEXT_LIMIT ? liveText.slice(-SUBAGENT_TEXT_LIMIT) : liveText };
  } else if (type === "tool_call" && typeof name === "string") {
    updated = { ...subagent, currentTool: normalizeToolName(name) };
  } else if (type === "tool_result" && subagent.currentTool !== undefined) {
    const { currentTool: _done, ...rest } = subagent;
    updated = rest;
  } else {
    return state;
  }
  return withSubagents(state, at, subagents.map((entry, i) => (i === index ? updated : entry)));
}

// ---- Work the agent started on its own

function onDriverStart(state: TranscriptState, reason: string | undefined, id: string, now: number): TranscriptState {
  const content = `${SELF_STARTED_MARKER} ${reason ?? ""}`.trimEnd();
  const opened: ChatMessage = { id, role: "assistant", content, createdAt: now };
  return { ...state, messages: [...state.messages, opened], driverMessageId: id };
}

function onDriverEnd(state: TranscriptState, kept: boolean): TranscriptState {
  let messages = state.messages;
  if (!kept && state.driverMessageId !== null) {
    const index = messages.findIndex((message) => message.id === state.driverMessageId);
    if (index !== -1) messages = messages.slice(0, index);
  }
  if (messages === state.messages && state.driverMessageId === null && state.pendingReasoning === "" && state.liveReasoning === "") {
    return state;
  }
  return { ...state, messages, driverMessageId: null, ...NO_REASONING };
}

// ---- Messages from elsewhere

function onLiveMessage(state: TranscriptState, live: LiveMessage): TranscriptState {
  if (live.role !== "user" && live.role !== "assistant") return state;
  const { messages } = state;
  if (messages.some((message) => message.createdAt === live.createdAt && message.content === live.content)) return state;

  if (live.role === "user" && live.author?.kind === "owner") {
    const index = lastUserIndex(messages);
    const mine = messages[index];
    if (mine && !mine.author && mine.content.trim() === live.content.trim()) {
      // The service relaying what this window sent: the same message, now with its author.
      return { ...state, messages: replaceAt(messages, index, { ...mine, author: live.author, createdAt: live.createdAt }) };
    }
  }

  const message: ChatMessage = { id: live.id, role: live.role, content: live.content, createdAt: live.createdAt };
  if (live.author) message.author = live.author;
  return { ...state, messages: [...messages, message] };
}

function onUserSent(state: TranscriptState, message: ChatMessage): TranscriptState {
  // A message sent again (after a reconnect) is already in the transcript.
  if (state.messages.some((existing) => existing.id === message.id)) return state;
  return { ...state, messages: [...state.messages, message] };
}
