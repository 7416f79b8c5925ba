// The invitation to let Velto file things, shown at the root while there are files and no
// folders yet, until the user sets it up or dismisses it.
import { useState } from "react";
import { Button, Card, readPreference, writePreference } from "../../../ui";
import { ORGANIZE_DISMISSED_KEY } from "../layoutPreference";

export function OrganizeCard({ onSetUp }: { onSetUp(): void }) {
  const [dismissed, setDismissed] = useState(() => readPreference(ORGANIZE_DISMISSED_KEY) === "1");
  if (dismissed) return null;
  return (
    <Card className="flex flex-col gap-3 p-4">
      <div className="flex flex-col gap-1">
        <h2 className="font-semibold">Let Velto organize your files</h2>
        <p className="text-sm text-muted-foreground">
          Tell Velto how you'd like your documents filed (like “by client” or “keep work and personal separate”) and it sorts everything into
          folders for you automatically, and keeps new files tidy as they arrive.
        </p>
      </div>
      <div className="flex gap-2">
        <Button size="sm" onClick={onSetUp}>
          Set up organizing
        </Button>
        <Button
          size="sm"
          variant="ghost"
          onClick={() => {
            writePreference(ORGANIZE_DISMISSED_KEY, "1");
            setDismissed(true);
          }}
        >
          Dismiss
        </Button>
      </div>
    </Card>
  );
}
