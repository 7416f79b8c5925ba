// "Share document": to another Velto user by e-mail, or to another of the user's own
// profiles; below, who has it already, each share revocable.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { toast } from "sonner";
import { Button, Dialog, TextField } from "../../../ui";
import { ChoiceSwitch, DialogActions } from "../formParts";
import { useProfiles } from "../../../account/profiles/profileContext";
import { useSession } from "../../../account/sessionState";
import { reportError } from "../../../platform/errors/reportError";
import { track } from "../../../telemetry/analytics";
import { revokeShare, shareItem, type ShareTarget } from "../../itemSharing";
import { vaultItemSharesQuery } from "../../queries";
import { vaultKeys } from "../../vaultKeys";
import type { ItemShareRecord, VaultItemView } from "../../types";
import { shareRowText } from "./shareTexts";

type Mode = "user" | "profile";

function SharesList({ profileId, item }: { profileId: string; item: VaultItemView }) {
  const client = useQueryClient();
  const query = useQuery(vaultItemSharesQuery(profileId, item.id));
  const [confirming, setConfirming] = useState<string | null>(null);
  const key = vaultKeys.itemShares(profileId, item.id);

  const revoke = async (share: ItemShareRecord) => {
    setConfirming(null);
    const before = client.getQueryData<ItemShareRecord[]>(key);
    // The row goes at once, and comes back if the service says no.
    client.setQueryData<ItemShareRecord[]>(key, (rows) => rows?.filter((row) => row.id !== share.id));
    try {
      await revokeShare(client, profileId, item.id, share);
      toast.success("Share revoked.");
      track("file_shared", { action: "revoked" });
    } catch (error) {
      client.setQueryData(key, before);
      reportError(error, { fallback: "Could not revoke the share." });
    }
  };

  return (
    <section aria-label="Shared with" className="flex flex-col gap-2 border-t border-border pt-3">
      <h3 className="text-sm font-medium">Shared with</h3>
      {query.isLoading ? (
        <p className="text-sm text-muted-foreground">Loading…</p>
      ) : query.isError ? (
        <div role="alert" className="flex items-center gap-2 text-sm">
          Could not load shares.
          <Button variant="ghost" size="sm" onClick={() => void query.refetch()}>
            Retry
          </Button>
        </div>
      ) : (query.data ?? []).length === 0 ? (
        <p className="text-sm text-muted-foreground">Not shared yet</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {(query.data ?? []).map((share) => (
            <li key={share.id} className="flex items-center gap-2 text-sm">
              <span className="min-w-0 flex-1 truncate font-mono text-xs">{shareRowText(share)}</span>
              {confirming === share.id ? (
                <>
                  <Button variant="ghost" size="sm" onClick={() => setConfirming(null)}>
                    Cancel
                  </Button>
                  <Button variant="destructive" size="sm" onClick={() => void revoke(share)}>
                    Confirm
                  </Button>
                </>
              ) : (
                <Button variant="ghost" size="sm" onClick={() => setConfirming(share.id)}>
                  Revoke
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function ShareItemDialog({ profileId, item, onClose }: { profileId: string; item: VaultItemView; onClose(): void }) {
  const client = useQueryClient();
  const { profiles, activeProfileId } = useProfiles();
  const session = useSession();
  const others = profiles.filter((profile) => profile.id !== activeProfileId);
  const [mode, setMode] = useState<Mode>("user");
  const [email, setEmail] = useState("");
  const [profile, setProfile] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const user = session.data?.user;

  const target = (): ShareTarget | string => {
    if (mode === "user") return email.trim() ? { to: "user", email: email.trim() } : "Enter recipient email";
    if (!profile) return "Choose a profile";
    if (!activeProfileId || !user) return "Profile context unavailable";
    return { to: "profile", userId: user.id, profileId: profile };
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const chosen = target();
    if (typeof chosen === "string") return setError(chosen);
    setError(null);
    setBusy(true);
    try {
      await shareItem(client, profileId, item.id, chosen);
      toast.success("Document shared.");
      track("file_shared", { action: "shared", recipients: 1 });
      setEmail("");
    } catch (failed) {
      reportError(failed, { fallback: "Could not share the document." });
    } finally {
      setBusy(false);
    }
  };

  const profileLabel = (name: string, isDefault: boolean) => (isDefault && name === "Default" ? (user?.name || user?.email || name) : name);

  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()} title="Share document" description={item.title} size="md">
      <form onSubmit={submit} className="flex flex-col gap-3">
        <ChoiceSwitch
          label="Share with"
          options={[
            { value: "user", label: "Another user" },
            { value: "profile", label: "My profile", disabled: others.length === 0 },
          ]}
          value={mode}
          onChange={(value: Mode) => {
            setMode(value);
            setError(null);
          }}
        />
        {mode === "user" ? (
          <TextField
            label="Recipient email"
            type="email"
            placeholder="name@example.com"
            value={email}
            onChange={(event) => setEmail(event.target.value)}
            error={error ?? undefined}
          />
        ) : (
          <label className="flex flex-col gap-1.5 text-sm font-medium">
            Move to profile
            <select
              value={profile}
              onChange={(event) => setProfile(event.target.value)}
              className="h-9 rounded-md border border-input bg-background px-2 font-normal"
              aria-invalid={error ? true : undefined}
            >
              <option value="">Select profile</option>
              {others.map((option) => (
                <option key={option.id} value={option.id}>
                  {profileLabel(option.name, option.isDefault)}
                </option>
              ))}
            </select>
            {error && <span className="text-sm font-normal text-destructive">{error}</span>}
          </label>
        )}
        <DialogActions submitLabel="Share" busyLabel="Sharing…" busy={busy} />
      </form>
      <SharesList profileId={profileId} item={item} />
    </Dialog>
  );
}
