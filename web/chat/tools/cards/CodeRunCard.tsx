// A run of code: the code, the tail of what it printed, how it exited and how its checks went.
import { useMemo } from "react";
import { cx } from "../../../ui";
import type { ToolEntry } from "../../types";
import { useToolLabel } from "../ToolPresentation";
import { cardOutput } from "./cardData";
import { CardFrame, Placeholder } from "./CardFrame";
import { codeRun } from "./codeRun";

const CHECKS = { passed: "✓ All checks passed", running: "● Checks still running", failed: "✗ Some checks failed" } as const;

export function CodeRunCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const card = entry.card!;
  const run = useMemo(() => codeRun(card.args, cardOutput(card)), [card]);
  const code =
    run.code.length > 0 ? (
      <pre className="max-h-32 overflow-auto rounded-md bg-muted/60 p-1.5 font-mono text-[11px] whitespace-pre-wrap break-all">
        {run.code.join("\n")}
        {run.moreCode > 0 && `\n… ${run.moreCode} more lines`}
      </pre>
    ) : null;
  const failedExit = run.exitCode !== undefined && run.exitCode !== 0;
  return (
    <CardFrame
      entry={entry}
      title={label(entry, false)}
      aside={
        entry.status === "done" && run.exitCode !== undefined ? (
          <span className={cx("font-mono", failedExit ? "text-destructive" : "text-success")}>{failedExit ? `✗ exit ${run.exitCode}` : "✓"}</span>
        ) : undefined
      }
      failed="The code did not run."
      running={
        <>
          {code}
          <Placeholder lines={1} />
        </>
      }
    >
      {code}
      {run.output.length > 0 && (
        <pre className="mt-1 max-h-32 overflow-auto rounded-md bg-background p-1.5 font-mono text-[11px] whitespace-pre-wrap break-all text-muted-foreground">
          {run.earlier > 0 && `… ${run.earlier} earlier lines\n`}
          {run.output.join("\n")}
        </pre>
      )}
      {run.checks && <p className={cx("mt-1", run.checks === "failed" ? "text-destructive" : run.checks === "passed" ? "text-success" : "")}>{CHECKS[run.checks]}</p>}
    </CardFrame>
  );
}
