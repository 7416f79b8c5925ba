// The task's conversation: messages and update lines, oldest first, and a composer that
// writes a note for later or a message to everyone on the task.
import { useState } from "react";
import { Button, cx, Textarea } from "../ui";
import { personName, updateText } from "./taskText";
import type { Task } from "./types";
import type { TaskActions } from "./useTaskActions";

type Audience = "everyone" | "only_me";

export function TaskConversation({ task, title, actions }: { task: Task; title: string; actions: TaskActions }) {
  const [audience, setAudience] = useState<Audience>("everyone");
  const [body, setBody] = useState("");
  const lines = (task.conversation ?? []).filter((line) => line.kind === "message" || line.kind === "update");
  const send = async () => {
    if (!body.trim()) return;
    if (await actions.run(task, "write_messages", { body: body.trim(), audience, files: [] })) setBody("");
  };
  return (
    <section aria-label="Conversation" className="flex flex-col gap-3">
      <ul className="flex flex-col gap-2">
        {lines.map((line, index) => (
          <li key={line.id ?? index} className={cx("text-sm", line.kind === "update" ? "text-muted-foreground" : "rounded-lg bg-foreground/5 px-3 py-2")}>
            {line.kind === "update" ? (
              updateText(line, title)
            ) : (
              <>
                <span className="block text-xs font-medium text-muted-foreground">{line.by_you ? "You" : personName(line.by)}</span>
                <span className="whitespace-pre-wrap">{line.body}</span>
              </>
            )}
          </li>
        ))}
      </ul>
      {task.lines_withheld && <p className="text-xs text-muted-foreground">None of this job's steps are shared with you.</p>}
      {task.may?.some((entry) => entry.action === "write_messages" && entry.allowed) && (
        <div className="flex flex-col gap-2">
          <div role="radiogroup" aria-label="Who sees it" className="flex gap-1">
            {(
              [
                ["everyone", "Everyone on it"],
                ["only_me", "Note"],
              ] as const
            ).map(([value, label]) => (
              <Button key={value} size="sm" variant={audience === value ? "secondary" : "ghost"} role="radio" aria-checked={audience === value} onClick={() => setAudience(value)}>
                {label}
              </Button>
            ))}
          </div>
          <Textarea
            label="Message"
            hideLabel
            rows={2}
            placeholder={audience === "only_me" ? "Note for later…" : "Message everyone on this"}
            value={body}
            onChange={(event) => setBody(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !event.shiftKey) {
                event.preventDefault();
                void send();
              }
            }}
          />
          <Button size="sm" className="self-end" disabled={!body.trim() || actions.pending} onClick={() => void send()}>
            Send
          </Button>
        </div>
      )}
    </section>
  );
}
