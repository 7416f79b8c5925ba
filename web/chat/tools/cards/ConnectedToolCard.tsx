// The generic card of a tool the tables do not know: the server and action, the arguments, and
// the gist of the reply in a box.
import { useMemo } from "react";
import type { ToolEntry } from "../../types";
import { SafeLink } from "../SafeLink";
import { cardOutput } from "./cardData";
import { CardFrame } from "./CardFrame";
import { connectedTool } from "./connectedTool";

function Pairs({ pairs }: { pairs: [string, string][] }) {
  return (
    <dl className="grid grid-cols-[auto_1fr] gap-x-2 gap-y-0.5">
      {pairs.map(([key, value], i) => (
        <div key={`${i}-${key}`} className="contents">
          <dt className="text-muted-foreground">{key}</dt>
          <dd className="min-w-0 break-words text-foreground">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function ConnectedToolCard({ entry }: { entry: ToolEntry }) {
  const card = entry.card!;
  const view = useMemo(() => connectedTool(entry.name, card, entry.status === "done" ? cardOutput(card) : undefined), [entry.name, entry.status, card]);
  const reply = view.reply;
  return (
    <CardFrame
      entry={entry}
      title={
        <span>
          {view.server} <span className="font-normal text-muted-foreground">· {view.action}</span>
        </span>
      }
      failed="It did not answer."
      running={
        <>
          {view.args.length > 0 && <Pairs pairs={view.args} />}
          <p className="mt-1 text-muted-foreground">Waiting for {view.server}…</p>
        </>
      }
    >
      {view.args.length > 0 && <Pairs pairs={view.args} />}
      {reply && (
        <div className="mt-1.5 rounded-md border border-border bg-background p-1.5">
          <p className="mb-0.5 font-medium text-foreground">{view.server} replied</p>
          {reply.kind === "fields" && <Pairs pairs={reply.pairs} />}
          {reply.kind === "items" && (
            <ul className="list-disc pl-4">
              {reply.items.map((item, i) => (
                <li key={i}>{item}</li>
              ))}
              {reply.more > 0 && <li className="list-none text-muted-foreground">+{reply.more} more</li>}
            </ul>
          )}
          {reply.kind === "lines" && (
            <p className="whitespace-pre-wrap break-words">
              {reply.lines.join("\n")}
              {reply.more > 0 && `\n… ${reply.more} more lines`}
            </p>
          )}
        </div>
      )}
      {view.link && (
        <SafeLink url={view.link} className="mt-1 inline-block">
          Open in {view.server}
        </SafeLink>
      )}
    </CardFrame>
  );
}
