// A file the agent produced, offered as a tile: download it, or keep it in the user's Vault,
// and where the document preview pane is available, open it there by its name. Both buttons
// wait for a complete token and for each other, so one press never starts two fetches of the
// same link.
import { QueryClientContext } from "@tanstack/react-query";
import { Download, FileDown, FolderInput } from "lucide-react";
import { useContext, useState } from "react";
import { ProfileContext } from "../../account/profiles/profileContext";
import { reportError, reportSuccess } from "../../platform/errors/reportError";
import { track } from "../../telemetry/analytics";
import { Button } from "../../ui";
import { invalidateVault, saveBlobAsFile, uploadVaultFileReturningItem, useArtifactPane } from "../../vault";
import { deliverableName, deliverableToken, tokenIsReady } from "./deliverableLinks";
import { deliverableRequestUrl, fetchDeliverable } from "./deliverableDownload";

export const DOWNLOAD_FAILED = "Could not download file";
export const SAVE_FAILED = "Could not save to your files";
export const SAVED = "Saved to your files";

export interface DeliverableTileProps {
  url: string;
  label: string;
}

type Running = "download" | "save" | null;

export function DeliverableTile({ url, label }: DeliverableTileProps) {
  const [running, setRunning] = useState<Running>(null);
  const queryClient = useContext(QueryClientContext);
  const profiles = useContext(ProfileContext);
  const name = deliverableName(label);
  const ready = tokenIsReady(deliverableToken(url));
  const pane = useArtifactPane();

  const run = async (action: Exclude<Running, null>, work: () => Promise<void>, fallback: string) => {
    setRunning(action);
    try {
      await work();
    } catch (error) {
      reportError(error, { fallback });
    } finally {
      setRunning(null);
    }
  };

  const download = () =>
    run(
      "download",
      async () => {
        const { blob } = await fetchDeliverable(url);
        await saveBlobAsFile(blob, name);
      },
      DOWNLOAD_FAILED,
    );

  const save = () =>
    run(
      "save",
      async () => {
        const { blob, type } = await fetchDeliverable(url);
        await uploadVaultFileReturningItem(new File([blob], name, { type }));
        track("deliverable_saved");
        const profileId = profiles?.activeProfileId;
        if (queryClient && profileId) void invalidateVault(queryClient, profileId);
        reportSuccess(SAVED);
      },
      SAVE_FAILED,
    );

  return (
    <div
      data-deliverable=""
      className="my-2 flex max-w-md flex-wrap items-center gap-3 rounded-lg border border-border bg-card px-3 py-2"
    >
      <FileDown aria-hidden="true" className="size-5 shrink-0 text-muted-foreground" />
      {pane.available && ready ? (
        <button
          type="button"
          aria-label={`Preview ${name}`}
          title={name}
          onClick={() =>
            pane.show({
              type: "external",
              key: deliverableRequestUrl(url),
              title: name,
              fetchBytes: () => fetchDeliverable(url).then(({ blob }) => blob),
            })
          }
          className="min-w-0 flex-1 truncate rounded-sm text-left text-sm font-medium hover:underline"
        >
          {name}
        </button>
      ) : (
        <span className="min-w-0 flex-1 truncate text-sm font-medium" title={name}>
          {name}
        </span>
      )}
      <div className="flex shrink-0 gap-2">
        <Button
          size="sm"
          variant="outline"
          icon={<Download aria-hidden="true" className="size-4" />}
          busy={running === "download"}
          disabled={!ready || running !== null}
          onClick={() => void download()}
        >
          Download
        </Button>
        <Button
          size="sm"
          variant="outline"
          icon={<FolderInput aria-hidden="true" className="size-4" />}
          busy={running === "save"}
          disabled={!ready || running !== null}
          onClick={() => void save()}
        >
          Save to your files
        </Button>
      </div>
    </div>
  );
}
