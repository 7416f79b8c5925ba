// "Waiting for you": what the agent needs before it can go on, above the composer. One item at
// a time (approvals first, then the questions of the turn that ended), with how many more wait.
import { Button } from "../../../ui";
import { useOnlineStatus } from "../../../ui/useOnlineStatus";
import { useAgentChat } from "../../agentChatContext";
import { MarkdownText } from "../../rendering/MarkdownText";
import type { AccountRequest, ApprovalRequest, ToolEntry } from "../../types";
import { toolLabel } from "../../tools/toolLabel";
import { ToolCardView, hasCardView } from "../../tools/cards/ToolCardView";
import { withoutSecrets } from "../../tools/secretArgs";
import { toolCard } from "../../tools/toolCard";
import { normalizeToolName } from "../../tools/toolName";
import { shownArgs } from "./approvalArgs";
import { QuestionCard } from "./QuestionCard";
import { allowAllIds, waitingItems } from "./waitingItems";

interface ApprovalTexts {
  title: string;
  hint: string;
  decline: string;
  allow: string;
}

function approvalTexts(request: ApprovalRequest): ApprovalTexts {
  if (request.kind === "plan") {
    return {
      title: "Here is the plan",
      hint: "Nothing that sends or writes runs until you approve it.",
      decline: "Keep planning",
      allow: "Approve plan",
    };
  }
  const action = typeof request.args.action === "string" ? request.args.action : undefined;
  return {
    title: toolLabel({ id: request.id, name: request.tool, status: "running", ...(action ? { action } : {}) }),
    hint: "Waiting for your OK to go ahead.",
    decline: "Decline",
    allow: "Allow",
  };
}

function ApprovalCard({ request, disabled, onAnswer }: { request: ApprovalRequest; disabled: boolean; onAnswer(allow: boolean): void }) {
  const texts = approvalTexts(request);
  // A call the tool presentation has a card for shows it (as it would run); others list their arguments.
  const name = request.kind === "call" ? normalizeToolName(request.tool) : "";
  const card = request.kind === "call" ? toolCard(name, withoutSecrets(request.args)) : undefined;
  const entry: ToolEntry | undefined = card ? { id: request.id, name, status: "running", card } : undefined;
  const args = request.kind === "call" && !(entry && hasCardView(entry)) ? shownArgs(request.args) : [];
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-col gap-0.5">
        <h3 className="text-sm font-semibold">{texts.title}</h3>
        <p className="text-xs text-muted-foreground">{texts.hint}</p>
      </div>
      {request.kind === "plan" && (
        <div className="max-h-80 overflow-y-auto rounded-md border border-border px-3 py-2">
          <MarkdownText text={request.plan} />
        </div>
      )}
      {entry && hasCardView(entry) && <ToolCardView entry={entry} />}
      {args.length > 0 && (
        <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-xs">
          {args.map((arg) => (
            <div key={arg.name} className="contents">
              <dt className="font-medium text-muted-foreground">{arg.name}</dt>
              <dd className="break-words">{arg.value}</dd>
            </div>
          ))}
        </dl>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" size="sm" disabled={disabled} onClick={() => onAnswer(false)}>
          {texts.decline}
        </Button>
        <Button size="sm" disabled={disabled} onClick={() => onAnswer(true)}>
          {texts.allow}
        </Button>
      </div>
    </div>
  );
}

// Account requests are answered by the connected-accounts catalogue's cards; until a request's
// account can be found there, it is not offered here (the reply still says it was asked).
const canConnect = (_request: AccountRequest) => false;

export function WaitingPanel() {
  const { session, connection, actions, composer } = useAgentChat();
  const online = useOnlineStatus();
  const items = waitingItems(session.messages, connection.approvalRequests, connection.isPendingTurn, canConnect);
  if (items.length === 0) return null;
  const first = items[0];
  const disabled = !online;
  const allowAll = allowAllIds(items);

  return (
    <section aria-label="Waiting for you" className="flex flex-col gap-2 rounded-xl border border-border bg-card p-3 shadow-sm">
      <div className="flex items-center justify-between gap-2 text-xs text-muted-foreground">
        <span className="font-medium text-foreground">Waiting for you</span>
        {items.length > 1 && <span>1 of {items.length}</span>}
      </div>
      {first.kind === "approval" && (
        <ApprovalCard key={first.key} request={first.request} disabled={disabled} onAnswer={(allow) => actions.answerApproval(first.request.id, allow)} />
      )}
      {first.kind === "question" && (
        <QuestionCard key={first.key} set={first.set} disabled={disabled} onSend={(text) => composer.sendMessage(text)} />
      )}
      {(items.length > 1 || allowAll.length > 0) && (
        <div className="flex items-center justify-between gap-2 text-xs text-muted-foreground">
          {items.length > 1 ? <span>{items.length - 1} more waiting</span> : <span />}
          {allowAll.length > 0 && (
            <button
              type="button"
              disabled={disabled}
              onClick={() => allowAll.forEach((id) => actions.answerApproval(id, true))}
              className="font-medium text-foreground underline-offset-2 hover:underline disabled:opacity-50"
            >
              Allow all {allowAll.length}
            </button>
          )}
        </div>
      )}
    </section>
  );
}
