// "How should Velto organize your files?": the user's own filing instructions, or the
// service's default scheme while they have written none.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { Button, Dialog, ErrorState, Spinner, Textarea } from "../../../ui";
import { friendlyAreaErrorMessage } from "../../../platform/errors/friendlyError";
import { FILING_PREFERENCE_MAX, saveFilingPreference } from "../../organizationRequests";
import { vaultFilingPreferenceQuery } from "../../queries";
import { vaultKeys } from "../../vaultKeys";
import type { FilingPreference } from "../../types";

const PLACEHOLDER =
  "e.g. Organize by client — one folder per client, split into GST, ITR and invoices. Keep personal documents separate from work.";

function PreferenceForm({ profileId, saved }: { profileId: string; saved: FilingPreference }) {
  const client = useQueryClient();
  const [text, setText] = useState(saved.preference);
  const [edited, setEdited] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const followsDefault = saved.default_preference !== null && saved.preference.trim() === "";

  const save = async () => {
    setBusy(true);
    setError(null);
    try {
      await saveFilingPreference(text);
      client.setQueryData<FilingPreference>(vaultKeys.filingPreference(profileId), { ...saved, preference: text.trim() });
      setEdited(false);
    } catch (failed) {
      setError(friendlyAreaErrorMessage("savedItems", failed, "Could not save the preference."));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <Textarea
        label="Your filing preference"
        hint={
          followsDefault
            ? "Velto currently follows the default scheme shown below. Save your own preference to replace it."
            : "Velto follows this whenever it files a new document. Files it can't place confidently stay in their category folder."
        }
        rows={9}
        maxLength={FILING_PREFERENCE_MAX}
        placeholder={saved.default_preference ?? PLACEHOLDER}
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setEdited(true);
        }}
        error={error ?? undefined}
      />
      <Button className="self-end" busy={busy} busyLabel="Saving…" disabled={!edited} onClick={save}>
        {edited ? "Save preference" : "Saved"}
      </Button>
    </div>
  );
}

export function FilingPreferenceDialog({ profileId, onClose }: { profileId: string; onClose(): void }) {
  // The text to edit is the service's current one (another device may have changed it, and the
  // copy kept on this device may be older), so the form waits for a fresh read.
  const query = useQuery({ ...vaultFilingPreferenceQuery(profileId), staleTime: 0 });
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title="How should Velto organize your files?" size="lg">
      {query.data && query.isFetchedAfterMount ? (
        <PreferenceForm profileId={profileId} saved={query.data} />
      ) : query.isError ? (
        <ErrorState
          title="Could not load your organization preference."
          action={{ label: "Try again", onClick: () => void query.refetch(), busy: query.isFetching }}
        />
      ) : (
        <Spinner />
      )}
    </Dialog>
  );
}
