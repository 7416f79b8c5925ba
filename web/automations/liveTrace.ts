// What the agent in a step is doing right now, built from the step's step-output events:
// its text, its thinking and its tool calls, in the order they came.
export type TraceToolStatus = "running" | "done" | "error";

export interface TraceTool {
  key: string;
  name: string;
  callId?: string;
  status: TraceToolStatus;
  detail?: string;
  args?: string;
  output?: unknown;
  error?: string;
}

export type TraceSegment = { kind: "text"; text: string } | { kind: "thinking"; text: string } | { kind: "tool"; key: string };

export interface LiveTrace {
  text: string;
  thinking: string;
  tools: TraceTool[];
  segments: TraceSegment[];
}

export const emptyTrace = (): LiveTrace => ({ text: "", thinking: "", tools: [], segments: [] });

const DETAIL_ARGUMENTS = ["query", "q", "name", "skill", "folder", "pattern", "path"];

function appendText(trace: LiveTrace, kind: "text" | "thinking", piece: string): LiveTrace {
  if (!piece) return trace;
  const segments = [...trace.segments];
  const last = segments.at(-1);
  if (last && last.kind === kind) segments[segments.length - 1] = { kind, text: last.text + piece };
  else segments.push({ kind, text: piece });
  return { ...trace, [kind]: trace[kind] + piece, segments };
}

function toolDetail(name: string, args: Record<string, unknown>): string | undefined {
  if (name === "execute_code") return "python snippet";
  const parts = DETAIL_ARGUMENTS.map((key) => args[key]).filter((value): value is string => typeof value === "string" && value !== "");
  const detail = parts.join(" · ");
  // Code pasted as an argument says nothing useful in one line.
  if (!detail || detail.startsWith("#") || (detail.length > 80 && detail.includes("# "))) return undefined;
  return detail;
}

function startTool(trace: LiveTrace, name: string, callId: string | undefined, args: Record<string, unknown>): LiveTrace {
  const key = callId || `${name}-${trace.tools.length}`;
  const tool: TraceTool = { key, name, callId, status: "running", detail: toolDetail(name, args), args: JSON.stringify(args, null, 2) };
  return { ...trace, tools: [...trace.tools, tool], segments: [...trace.segments, { kind: "tool", key }] };
}

function completeTool(trace: LiveTrace, name: string, callId: string | undefined, ok: boolean, output: unknown, error?: string): LiveTrace {
  const tools = [...trace.tools];
  let index = -1;
  for (let i = tools.length - 1; i >= 0; i--) {
    const tool = tools[i]!;
    if (tool.status === "running" && (callId ? tool.callId === callId : tool.name === name)) {
      index = i;
      break;
    }
  }
  if (index < 0) return trace;
  tools[index] = { ...tools[index]!, status: ok ? "done" : "error", output, error };
  return { ...trace, tools };
}

const isObject = (value: unknown): value is Record<string, unknown> => value !== null && typeof value === "object" && !Array.isArray(value);
const str = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

export function foldStepOutput(trace: LiveTrace, payload: Record<string, unknown>): LiveTrace {
  if (typeof payload.text === "string") return appendText(trace, "text", payload.text);
  if (typeof payload.thinking === "string") return appendText(trace, "thinking", payload.thinking);
  if (isObject(payload.tool)) {
    const tool = payload.tool;
    const name = str(tool.name) ?? "tool";
    const args = isObject(tool.arguments) ? tool.arguments : {};
    if (name === "_thinking") return appendText(trace, "thinking", str(args.delta) ?? str(args.text) ?? "");
    if (tool.phase === "started") return startTool(trace, name, str(tool.call_id), args);
    if (tool.phase === "completed") return completeTool(trace, name, str(tool.call_id), tool.ok !== false, tool.output, str(tool.error));
    return trace;
  }
  if ((payload.tool_event === "tool.started" || payload.tool_event === "tool.completed") && isObject(payload.data)) {
    const data = payload.data;
    const name = str(data.tool_name) ?? str(data.name) ?? "tool";
    const args = isObject(data.arguments) ? data.arguments : {};
    if (payload.tool_event === "tool.started") return startTool(trace, name, str(data.call_id), args);
    return completeTool(trace, name, str(data.call_id), data.success !== false, data.output, str(data.error));
  }
  const label = str(payload.label);
  const data = isObject(payload.data) ? payload.data : {};
  if (label && (payload.event === "reasoning.delta" || payload.event === "narration.delta")) return appendText(trace, "thinking", label);
  if (label && payload.event === "assistant.delta") return appendText(trace, "text", label);
  if (label && payload.event === "tool.started") return startTool(trace, label, undefined, {});
  if (payload.event === "tool.progress") return appendText(trace, "thinking", str(data.delta) ?? label ?? "");
  if (payload.event === "assistant.delta") return appendText(trace, "text", str(data.delta) ?? str(payload.text) ?? label ?? "");
  return trace;
}
