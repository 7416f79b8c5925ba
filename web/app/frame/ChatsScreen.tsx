// The conversations screen: a contact's conversation when one is chosen; the list itself is
// not in this version yet.
import { ContactConversation } from "../../chat/sessions/ContactConversation";
import { useAppStore } from "../../navigation/appStore";
import { ScreenNotReady } from "./ScreenNotReady";

export default function ChatsScreen() {
  const contactId = useAppStore((state) => state.contactId);
  if (contactId === null) return <ScreenNotReady name="Conversations" />;
  return (
    <div className="mx-auto w-full max-w-2xl px-4 py-6">
      <ContactConversation key={contactId} contactId={contactId} />
    </div>
  );
}
