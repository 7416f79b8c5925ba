// What a code run shows: the code cut to its first lines, the tail of what it printed, how it
// exited and, for runs that wait on checks, whether they passed.
import { fieldsOf, textOf, type ReadOutput } from "../toolOutput";
import { listOf, pick } from "./cardData";

const CODE_LINES = 8;
const OUTPUT_LINES = 8;

export interface CodeRun {
  code: string[];
  /** Code lines left out. */
  moreCode: number;
  output: string[];
  /** Output lines left out before the tail. */
  earlier: number;
  exitCode?: number;
  checks?: "passed" | "running" | "failed";
}

const lines = (text: string) => text.replace(/\s+$/, "").split(/\r?\n/);

export function codeRun(args: Record<string, unknown>, output: ReadOutput): CodeRun {
  const source = textOf(args.code) ?? textOf(args.command) ?? "";
  const code = source === "" ? [] : lines(source);
  const reply = fieldsOf(output.json);
  const printed = reply ? [textOf(reply.stdout), textOf(reply.stderr), textOf(reply.output)].filter(Boolean).join("\n") : output.text;
  const out = printed.trim() === "" ? [] : lines(printed);
  const run: CodeRun = {
    code: code.slice(0, CODE_LINES),
    moreCode: Math.max(0, code.length - CODE_LINES),
    output: out.slice(-OUTPUT_LINES),
    earlier: Math.max(0, out.length - OUTPUT_LINES),
  };
  const exit = reply?.exit_code ?? reply?.exitCode;
  if (typeof exit === "number" && Number.isInteger(exit)) run.exitCode = exit;
  const checks = listOf(reply, ["checks", "check_runs"]).map((check) => pick(check, "conclusion", "status")?.toLowerCase());
  if (checks.length > 0) {
    if (checks.some((state) => state === "failure" || state === "failed")) run.checks = "failed";
    else if (checks.every((state) => state === "success" || state === "passed" || state === "completed")) run.checks = "passed";
    else run.checks = "running";
  }
  return run;
}
