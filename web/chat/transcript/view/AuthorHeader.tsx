// The line above a message that says who wrote it: the agent's mark or the person's avatar,
// their name and the time.
import { Sparkles } from "lucide-react";
import { Avatar } from "../../../ui";
import type { MessageAuthor } from "../../types";
import { clockTime } from "./replyTime";

export function AuthorHeader({ author, ownerName, createdAt }: { author: MessageAuthor; ownerName: string; createdAt: number }) {
  const name = author.kind === "owner" ? ownerName || "You" : author.name;
  return (
    <div className="mb-1 flex items-center gap-2 text-xs text-muted-foreground">
      {author.kind === "agent" ? (
        <span className="inline-flex size-6 items-center justify-center rounded-full bg-primary text-primary-foreground">
          <Sparkles aria-hidden="true" className="size-3.5" />
        </span>
      ) : (
        <Avatar name={name} src={author.image} size="sm" />
      )}
      <span className="font-medium text-foreground">{name}</span>
      {createdAt > 0 && <time dateTime={new Date(createdAt).toISOString()}>{clockTime(createdAt)}</time>}
    </div>
  );
}
