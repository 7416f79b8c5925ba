// Says that this conversation leaves nothing behind, and offers the way back.
import { useEffect } from "react";
import { EyeOff } from "lucide-react";
import { Button } from "../../ui";

export const INCOGNITO_ROOT_CLASS = "velto-incognito";

export function IncognitoBanner({ onExit }: { onExit(): void }) {
  // The whole window takes the incognito look while the banner stands.
  useEffect(() => {
    const root = document.documentElement;
    root.classList.add(INCOGNITO_ROOT_CLASS);
    return () => root.classList.remove(INCOGNITO_ROOT_CLASS);
  }, []);
  return (
    <div role="status" className="flex items-center gap-3 rounded-lg border border-border bg-muted px-3 py-2 text-sm">
      <EyeOff aria-hidden="true" className="size-4 shrink-0" />
      <p className="flex-1">Incognito: this chat isn't saved and leaves no memories.</p>
      <Button variant="secondary" size="sm" onClick={onExit}>
        Exit incognito
      </Button>
    </div>
  );
}
