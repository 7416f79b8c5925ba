// A contact opened from People: their most recent conversation on a connected channel, found by
// their phone numbers, becomes the chat's conversation on the home screen. Someone who never
// wrote in has nothing to open yet; a contact that is not there (removed, or another
// profile's) sends the user back to the conversations list.
import { useQuery } from "@tanstack/react-query";
import { MessageSquare } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useProfiles } from "../../account/profiles/profileContext";
import { useAppStore } from "../../navigation/appStore";
import { contactPhones, findContactById } from "../../people";
import { EmptyState, ErrorState, Spinner } from "../../ui";
import { openContactConversation } from "./contactConversations";
import { createSessionsApi } from "./sessionsApi";

export const OPENING = "Opening conversation…";
const CONTACT_FAILED = "Could not open this contact.";

type Opening = { state: "opening" } | { state: "none" } | { state: "failed"; error: string };

export function ContactConversation({ contactId }: { contactId: string }) {
  const { activeProfileId } = useProfiles();
  const api = useMemo(() => createSessionsApi(), []);
  const contact = useQuery({
    queryKey: ["contacts", activeProfileId ?? "", "by-id", contactId],
    queryFn: () => findContactById(contactId),
    enabled: activeProfileId !== null,
  });
  const [opening, setOpening] = useState<Opening>({ state: "opening" });

  useEffect(() => {
    if (contact.data === undefined) return;
    const app = useAppStore.getState();
    if (contact.data === null) {
      app.navigateToContact(null);
      return;
    }
    let current = true;
    void openContactConversation(api, contactPhones(contact.data), async (sessionId) => app.openHomeThread(sessionId)).then(
      ({ sessionId, error }) => {
        if (!current || sessionId !== null) return;
        setOpening(error ? { state: "failed", error } : { state: "none" });
      },
    );
    return () => {
      current = false;
    };
  }, [api, contact.data]);

  if (contact.isError) return <ErrorState title={CONTACT_FAILED} action={{ label: "Try again", onClick: () => void contact.refetch() }} />;
  if (opening.state === "none")
    return <EmptyState icon={<MessageSquare />} title="No messages" message="Conversations this contact starts on a connected channel appear here." />;
  if (opening.state === "failed") return <ErrorState title={opening.error} />;
  return (
    <p role="status" className="flex items-center justify-center gap-2 py-12 text-sm text-muted-foreground">
      <Spinner size="sm" /> {OPENING}
    </p>
  );
}
