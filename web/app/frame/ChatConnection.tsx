// The live chat runs for the whole signed-in window, onboarding included: home, the banner
// and later every screen that shows a conversation read the one connection. Its banner sits
// in the frame's connection slot.
import { useEffect, type ReactNode } from "react";
import { AgentChatProvider, ConnectionBar } from "../../chat";
import { useSession } from "../../account/sessionState";
import { fillFrameSlot } from "./frameSlots";

export function ChatConnection({ children }: { children: ReactNode }) {
  const { data } = useSession();
  useEffect(() => fillFrameSlot("connection-banner", ConnectionBar), []);
  // While staff view someone else's account, nothing of it is kept on this device.
  return <AgentChatProvider viewingAsUser={Boolean(data?.session.impersonatedBy)}>{children}</AgentChatProvider>;
}
