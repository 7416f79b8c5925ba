// "Open in app": only inside the desktop shell, where the system's default application can take
// the file. Elsewhere the button is absent.
import { ExternalLink } from "lucide-react";
import { useState } from "react";
import { reportError } from "../../platform/errors/reportError";
import { isDesktopShell } from "../../platform/shell/native";
import { Button, Tooltip } from "../../ui";
import { readItemContent } from "../itemRequests";
import type { ViewerItem } from "../types";
import { OPEN_IN_APP_FAILED_TEXT, openInApp } from "./openInApp";

export interface OpenInAppButtonProps {
  item: ViewerItem;
  /** Where the bytes come from; the item's content call when not given. */
  loadBytes?: () => Promise<Blob>;
}

export function OpenInAppButton({ item, loadBytes }: OpenInAppButtonProps) {
  const [busy, setBusy] = useState(false);
  if (!isDesktopShell()) return null;
  const open = async () => {
    setBusy(true);
    try {
      await openInApp(item, await (loadBytes ? loadBytes() : readItemContent(item.id)));
    } catch (error) {
      reportError(error, { fallback: OPEN_IN_APP_FAILED_TEXT });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Tooltip content="Open in default application">
      <Button variant="secondary" size="sm" busy={busy} icon={<ExternalLink aria-hidden="true" className="size-4" />} aria-label={`Open ${item.title} in its default application`} onClick={open}>
        Open in app
      </Button>
    </Tooltip>
  );
}
