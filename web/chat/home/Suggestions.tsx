// First messages to start a conversation with, under the greeting.
import { Button } from "../../ui";

export const SUGGESTIONS = ["What can you help me with?", "Let me tell you about myself", "Research a topic for me", "Help me plan my week"];
const SHOWN = 3;

export function Suggestions({ disabled, onPick }: { disabled: boolean; onPick(text: string): void }) {
  return (
    <section aria-labelledby="home-suggestions" className="flex flex-col items-center gap-2">
      <h2 id="home-suggestions" className="text-xs font-medium text-muted-foreground">
        Suggestions
      </h2>
      <div className="flex flex-wrap justify-center gap-2">
        {SUGGESTIONS.slice(0, SHOWN).map((text) => (
          <Button key={text} variant="outline" size="sm" className="rounded-full" disabled={disabled} onClick={() => onPick(text)}>
            {text}
          </Button>
        ))}
      </div>
    </section>
  );
}
