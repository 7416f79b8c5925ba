// A page that mounts the real AgentChatProvider, as the application frame will, and nothing of
// the screens that come later. Every chat event the provider hands out is written to
// window.__chatEvents in order, the hook's latest value is window.__chat, and the pending
// outbox and the connection indicators are drawn so tests can look at them like a user would.
//
// The profile and the agent configuration come from the service when it answers and are
// remembered in local storage, standing in for the application's persisted query cache: after
// a reload while the service is down the window still knows whose outbox to load and that the
// chat is enabled, exactly as the application does once it has restored its cache.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { authBaseUrl } from "../../../../web/platform/endpoints";
import { ProfileContext, type ProfileContextValue } from "../../../../web/account/profiles/profileContext";
import { AgentChatProvider, ConnectionBar, ConnectionErrorStrip, useAgentChat, useChatEvents, type AgentChatValue } from "../../../../web/chat";
import { HANDLER_NAMES } from "../../../../web/chat/connection/handlerNames";

declare global {
  interface Window {
    __chatEvents: unknown[][];
    __chat?: AgentChatValue;
  }
}

window.__chatEvents = [];
const PROFILE_KEY = "chat-harness:profile";

function HarnessProfile({ children }: { children: ReactNode }) {
  const [profileId, setProfileId] = useState<string | null>(() => localStorage.getItem(PROFILE_KEY));
  useEffect(() => {
    fetch(`${authBaseUrl()}/api/auth/profiles`, { credentials: "include" })
      .then((reply) => (reply.ok ? reply.json() : null))
      .then((body: { activeProfileId?: string | null; profiles?: { id: string }[] } | null) => {
        const id = body?.activeProfileId ?? body?.profiles?.[0]?.id ?? null;
        if (!id) return;
        localStorage.setItem(PROFILE_KEY, id);
        setProfileId(id);
      })
      .catch(() => undefined);
  }, []);
  const value = useMemo(() => ({ activeProfileId: profileId, profileEpoch: 0 }) as ProfileContextValue, [profileId]);
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>;
}

function Recorder() {
  const chat = useAgentChat();
  window.__chat = chat;
  const recorder = useMemo(
    () => Object.fromEntries(HANDLER_NAMES.map((name) => [name, (...args: unknown[]) => window.__chatEvents.push([name, ...args])])),
    [],
  );
  useChatEvents(recorder);
  return (
    <main>
      <ConnectionBar />
      <p data-testid="status">{chat.connection.status}</p>
      <ul aria-label="Pending messages">
        {chat.session.pending.map((entry) => (
          <li key={entry.id} data-testid="pending" data-id={entry.id}>
            {entry.text}
          </li>
        ))}
      </ul>
      <ConnectionErrorStrip />
    </main>
  );
}

const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
const CONFIG_KEY = "chat-harness:agent-config";

const rememberedProfile = localStorage.getItem(PROFILE_KEY);
const rememberedConfig = localStorage.getItem(CONFIG_KEY);
if (rememberedProfile && rememberedConfig) {
  // Stale from the start, so it is read again as soon as the provider mounts.
  queryClient.setQueryData(["agent-config", rememberedProfile], JSON.parse(rememberedConfig), { updatedAt: 0 });
}
queryClient.getQueryCache().subscribe(({ query }) => {
  if (query.queryKey[0] === "agent-config" && query.state.status === "success" && query.state.data !== undefined) {
    localStorage.setItem(CONFIG_KEY, JSON.stringify(query.state.data));
  }
});

createRoot(document.getElementById("root")!).render(
  <QueryClientProvider client={queryClient}>
    <HarnessProfile>
      <AgentChatProvider>
        <Recorder />
      </AgentChatProvider>
    </HarnessProfile>
  </QueryClientProvider>,
);
