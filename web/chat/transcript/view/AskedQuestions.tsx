// Questions and account requests on a reply. While they wait for the user they are answered in
// the waiting panel, and the reply only says that it asked; afterwards they read inline.
import type { AccountRequest, QuestionSet } from "../../types";
import { answersFromReply } from "./questionAnswers";

export function AskedQuestions({
  asks,
  connects,
  answerable,
  reply,
}: {
  asks: readonly QuestionSet[];
  connects: readonly AccountRequest[];
  /** Waiting in the panel now. */
  answerable: boolean;
  /** The user's next message, where the answers are. */
  reply: string | null;
}) {
  if (answerable) {
    return (
      <div className="flex flex-col gap-1 text-xs text-muted-foreground">
        {asks.length > 0 && <p>Question asked</p>}
        {connects.length > 0 && <p>Account connection requested</p>}
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-2 text-sm">
      {asks.map((set, setIndex) => {
        const answers = answersFromReply(set, reply);
        return (
          <ul key={setIndex} className="flex flex-col gap-0.5 rounded-md border border-border px-3 py-2">
            {set.questions.map((question, index) => (
              <li key={index}>
                <span className="font-medium">{question.question}</span>
                <span className="text-muted-foreground">{answers[index] === null ? ": skipped" : `: ${answers[index]}`}</span>
              </li>
            ))}
          </ul>
        );
      })}
      {connects.map((request, index) => (
        <p key={index} className="text-xs text-muted-foreground">
          Asked to connect {request.label ?? request.account}
          {request.reason ? ` · ${request.reason}` : ""}
        </p>
      ))}
    </div>
  );
}
