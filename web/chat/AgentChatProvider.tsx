// The one chat connection of the signed-in window. It feeds the controller what it cannot see
// for itself (the active profile and its epoch, whether the agent is provisioned, the network,
// the window's visibility, sign-out) and hands its state to the screens below.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { getVaultAccessToken } from "../platform/http/accessToken";
import { fetchAgentConfig } from "../platform/http/agentConfig";
import { onClearOnSignOut } from "../account/signOutHandlers";
import { registerOfflineStore } from "../account/accountData";
import { agentBaseUrl } from "../platform/endpoints";
import { reportError } from "../platform/errors/reportError";
import { useProfiles } from "../account/profiles/profileContext";
import { track } from "../telemetry/analytics";
import { AgentChatContext, type AgentChatContextValue, type AgentChatValue } from "./agentChatContext";
import { systemTimeZone } from "./connection/chatEndpoint";
import { ChatController, type StaleArea } from "./chatController";
import { nextChatEnabled, type ChatEnabledState } from "./chatEnabled";
import { connectionFlags } from "./chatStatus";
import { clearOfflineData } from "./clearOfflineData";
import { requestComposerFocus } from "./composer/composerFocus";
import { useComposerInput } from "./composer/useComposerInput";
import { useThreadDraftInput } from "./composer/useThreadDraftInput";
import { mergedMessages } from "./transcript/transcriptStore";
import type { SocketLike } from "./types";
import { uploadOutboxFile } from "./vaultUpload";

// Even with no chat mounted, signing out leaves no stored messages behind.
registerOfflineStore(clearOfflineData);

export interface AgentChatProviderProps {
  children: ReactNode;
  /** A staff member is viewing the account as its user: nothing is written to this device. */
  viewingAsUser?: boolean;
}

function agentConfigStatus(data: unknown): string | null {
  const status = (data as { status?: unknown } | null | undefined)?.status;
  return typeof status === "string" ? status : null;
}

export function AgentChatProvider({ children, viewingAsUser = false }: AgentChatProviderProps) {
  const { activeProfileId, profileEpoch } = useProfiles();
  const queryClient = useQueryClient();
  const profileRef = useRef(activeProfileId);
  profileRef.current = activeProfileId;
  const viewingRef = useRef(viewingAsUser);
  viewingRef.current = viewingAsUser;

  const [controller] = useState(
    () =>
      new ChatController({
        // WebSocket's handler slots are typed with DOM events; the chat reads only `data`,
        // `code` and `reason` from them, which is what SocketLike describes.
        createSocket: (url) => new WebSocket(url) as unknown as SocketLike,
        getToken: (options) => getVaultAccessToken(options),
        agentBaseUrl,
        timeZone: () => systemTimeZone(),
        upload: uploadOutboxFile,
        track: (event, properties) => track(event, properties),
        markStale: (area: StaleArea) => {
          if (profileRef.current) void queryClient.invalidateQueries({ queryKey: [area, profileRef.current] });
        },
        sessionStorage: typeof window === "undefined" ? null : window.sessionStorage,
        reportError: (message) => void reportError(message),
        focusComposer: requestComposerFocus,
      }),
  );

  const config = useQuery({
    queryKey: ["agent-config", activeProfileId],
    queryFn: () => fetchAgentConfig<Record<string, unknown>>(),
    enabled: activeProfileId !== null,
  });
  const freshStatus = config.data !== undefined && !config.isPlaceholderData ? agentConfigStatus(config.data) : undefined;
  const enabledRef = useRef<ChatEnabledState>({ profileId: null, enabled: false });
  enabledRef.current = nextChatEnabled(enabledRef.current, activeProfileId, freshStatus);
  const enabled = enabledRef.current.enabled;

  useEffect(() => {
    void controller.setProfile(activeProfileId, () => viewingRef.current);
    return () => void controller.setProfile(null);
  }, [controller, activeProfileId]);

  useEffect(() => {
    controller.setEnabled(enabled, profileEpoch);
    // Disabled, another epoch, or the provider removed: the socket goes with it.
    return () => controller.setEnabled(false, profileEpoch);
  }, [controller, enabled, profileEpoch]);

  useEffect(() => {
    const online = () => void controller.manager.reconnect();
    const visibility = () => {
      if (document.visibilityState === "hidden") controller.manager.windowHidden();
      else controller.manager.windowVisible();
    };
    window.addEventListener("online", online);
    document.addEventListener("visibilitychange", visibility);
    return () => {
      window.removeEventListener("online", online);
      document.removeEventListener("visibilitychange", visibility);
    };
  }, [controller]);

  useEffect(() => onClearOnSignOut(() => controller.forgetOfflineData(clearOfflineData)), [controller]);

  const state = useSyncExternalStore(controller.manager.subscribe, controller.manager.getState);
  const pending = useSyncExternalStore(controller.outbox.subscribe, controller.outbox.getEntries);
  const queued = useSyncExternalStore(controller.steering.subscribe, controller.steering.getEntries);
  const transcript = useSyncExternalStore(controller.transcript.subscribe, controller.transcript.getState);
  const sessions = useSyncExternalStore(controller.sessions.subscribe, controller.sessions.getState);
  // Merging is a pass over the whole transcript: only redone when one of its inputs changes.
  const messages = useMemo(
    () => mergedMessages(transcript.messages, pending, state.activeSessionId, state.incognito),
    [transcript.messages, pending, state.activeSessionId, state.incognito],
  );

  const composerInput = useComposerInput(
    useThreadDraftInput(state.activeSessionId, state.incognito, sessions.openCounter),
    (text, { references, prefix, files, options }) => controller.sendMessage(text, references, prefix, files, options),
  );

  const actions = useMemo<AgentChatValue["actions"]>(
    () => ({
      reconnect: () => void controller.manager.reconnect(),
      stopStreaming: () => controller.manager.stopStreaming(),
      setPlanMode: (plan) => controller.manager.setPlanMode(plan),
      answerApproval: (id, allow) => controller.manager.answerApproval(id, allow),
      carryOn: () => controller.manager.carryOn(),
      refreshSessions: () => controller.sessions.refreshSessions(),
      loadMoreSessions: () => controller.sessions.loadMoreSessions(),
      switchSession: (sessionId) => controller.sessions.switchSession(sessionId),
      prefetchSession: (sessionId) => controller.sessions.prefetchSession(sessionId),
      openStandingThread: () => controller.sessions.openStandingThread(),
      newIncognitoSession: () => controller.sessions.newIncognitoSession(),
      dismissSwitchSessionError: () => controller.sessions.dismissSwitchSessionError(),
      retrySwitchSession: () => void controller.sessions.retrySwitchSession(),
      loadSessionHistory: (sessionId, showErrors) => controller.sessions.loadSessionHistory(sessionId, showErrors),
      truncateThread: (ordinal, messageId) => controller.sessions.truncateThread(ordinal, messageId),
      compactThread: () => controller.sessions.compactThread(),
      forkThread: () => controller.sessions.forkThread(),
    }),
    [controller],
  );

  const value = useMemo<AgentChatContextValue>(
    () => ({
      controller,
      value: {
        session: {
          current: state.current,
          activeSessionId: state.activeSessionId,
          incognito: state.incognito,
          pending,
          messages,
          compacting: sessions.compacting,
          list: sessions.list,
          sessionsError: sessions.sessionsError,
          sessionsLoading: sessions.sessionsLoading,
          total: sessions.total,
          hasMore: sessions.list.length < sessions.total,
          switching: sessions.switching,
          switchError: sessions.switchError,
          openCounter: sessions.openCounter,
        },
        connection: {
          ...connectionFlags(state.status),
          status: state.status,
          error: state.error,
          turnError: state.turnError,
          turnMeta: state.turnMeta,
          planMode: state.planMode,
          approvalRequests: state.approvalRequests,
          working: state.working,
          followupSuggestions: state.followupSuggestions,
          liveReasoning: transcript.liveReasoning,
        },
        composer: {
          ...composerInput,
          queued,
          sendMessage: (text, references, prefix, files, options) => controller.sendMessage(text, references, prefix, files, options),
          unqueueMessage: (id) => controller.unqueueMessage(id),
          discardMessage: (id) => controller.discardMessage(id),
        },
        actions,
        voiceAvailable: false,
      },
    }),
    [controller, state, pending, queued, actions, messages, transcript.liveReasoning, sessions, composerInput],
  );

  return <AgentChatContext.Provider value={value}>{children}</AgentChatContext.Provider>;
}
