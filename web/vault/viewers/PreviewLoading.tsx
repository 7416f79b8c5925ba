// What a viewer shows while an item's content loads or converts.
import { Spinner } from "../../ui";

export function PreviewLoading() {
  return (
    <div className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
      <Spinner size="md" />
      Loading…
    </div>
  );
}
