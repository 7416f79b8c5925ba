// Home: the standing conversation with the agent. A greeting and first suggestions while the
// thread is empty; the transcript above the composer once there is anything to show.
import { useEffect, useRef } from "react";
import { useAppStore } from "../../navigation/appStore";
import { useSession } from "../../account/sessionState";
import { useNarrowLayout } from "../../ui/useMediaQuery";
import { useProfiles } from "../../account/profiles/profileContext";
import { cx } from "../../ui";
import { ArtifactPane, ArtifactPaneProvider } from "../../vault";
import { useAgentChat } from "../agentChatContext";
import { Composer, type ComposerHandle } from "../composer/Composer";
import { DRAFT_PREFIX, writeDraft } from "../composer/drafts";
import { HOME_THREAD, workflowIdFromThreadId } from "../sessions/threadIds";
import { playHaptic } from "../../ui/haptics";
import { Transcript } from "../transcript/view/Transcript";
import { openHomeConversation, useEarlierConversations } from "../sessions/sessionHooks";
import { conversationTitle, WAITING_TITLE } from "../waitingTexts";
import { FileDropArea } from "./FileDropArea";
import { firstName, greeting, tagline } from "./greeting";
import { HomeActions } from "./HomeActions";
import { HomeErrors } from "./HomeErrors";
import { readHomeHasChat, rememberHomeHasChat, showsConversation } from "./homeLayout";
import { IncognitoBanner } from "./IncognitoBanner";
import { Suggestions } from "./Suggestions";
import { useFocusComposerShortcut } from "./useFocusComposerShortcut";
import { useStopShortcut } from "./useStopShortcut";

const DROP_STATUSES = new Set(["connected", "thinking", "streaming", "connecting", "error"]);

export default function HomePage() {
  const chat = useAgentChat();
  const { session, connection, composer, actions } = chat;
  const { activeProfileId } = useProfiles();
  const { data: signedIn } = useSession();
  const narrow = useNarrowLayout();
  const composerRef = useRef<ComposerHandle>(null);

  // Opening home: a thread another screen asked for, else the standing conversation; and a
  // prompt another screen handed over goes into the input.
  useEffect(() => {
    const app = useAppStore.getState();
    const requested = app.consumeHomeThread();
    const target = requested ?? HOME_THREAD;
    // The prompt is stored as the opened thread's draft first: opening a thread replaces the
    // input with its draft, which would otherwise wipe a prompt placed a moment earlier.
    const prompt = app.consumeHomePrompt();
    if (prompt !== null) writeDraft(DRAFT_PREFIX + target, prompt);
    openHomeConversation(requested, actions);
    if (prompt !== null && session.activeSessionId === target && !session.incognito) composerRef.current?.setInput(prompt);
    composerRef.current?.focus();
    // Once per visit of the screen: later changes of the chat must not reopen a thread.
  }, []);

  // Another screen can hand over a prompt while home is already open.
  const pendingPrompt = useAppStore((state) => state.pendingHomePrompt);
  useEffect(() => {
    if (pendingPrompt === null) return;
    const prompt = useAppStore.getState().consumeHomePrompt();
    if (prompt !== null) {
      composerRef.current?.setInput(prompt);
      composerRef.current?.focus();
    }
  }, [pendingPrompt]);

  useStopShortcut(connection.isPendingTurn, actions.stopStreaming);
  useFocusComposerShortcut(() => composerRef.current?.focus());

  const activeId = session.activeSessionId;
  const storedMessageCount = session.current?.messageCount ?? 0;
  const homeHasChat = session.messages.length > 0 || storedMessageCount > 0;
  useEffect(() => {
    if (activeId === HOME_THREAD && !session.incognito && !session.switching) rememberHomeHasChat(activeProfileId, homeHasChat);
  }, [activeId, activeProfileId, homeHasChat, session.incognito, session.switching]);

  const earlier = useEarlierConversations();
  const workflowId = activeId ? workflowIdFromThreadId(activeId) : null;
  const conversation = showsConversation({
    messageCount: session.messages.length,
    storedMessageCount,
    incognito: session.incognito,
    sessionId: activeId,
    list: session.list,
    earlierLoaded: earlier.messages.length > 0,
    earlierAvailable: earlier.hasOlder,
    workflowThreadOpen: workflowId !== null,
    switching: session.switching,
    hasError: connection.error !== null || session.switchError !== null || session.sessionsError !== null,
    rememberedHasChat: readHomeHasChat(activeProfileId),
  });

  // Narrow layouts name the screen in the top bar while incognito.
  useEffect(() => {
    if (!narrow || !session.incognito) return;
    const { setMobileHeader } = useAppStore.getState();
    setMobileHeader(connection.isWaiting ? WAITING_TITLE : "Incognito chat", null);
    return () => setMobileHeader(null, null);
  }, [narrow, session.incognito, connection.isWaiting]);

  const dropEnabled = !connection.isPendingTurn && DROP_STATUSES.has(connection.status);
  const userName = signedIn?.user.name ?? "";
  const now = new Date();

  const title = conversationTitle(connection.status, "");
  const header = (
    <div className="flex items-center justify-end gap-1">
      {title ? (
        <p role="status" className="mr-auto text-sm text-muted-foreground">
          {title}
        </p>
      ) : null}
      <HomeActions
        onIncognito={actions.newIncognitoSession}
        onOpenWorkflow={workflowId ? () => useAppStore.getState().setWorkflowsNav({ kind: "runs", workflowId }) : undefined}
      />
    </div>
  );

  // One tree for both layouts, with the composer always in the same place: were it remounted
  // when the first message turns the greeting into the conversation, it would lose its upload
  // list and read back the draft it had just sent. The document preview pane sits to the
  // right of the conversation on wide windows.
  return (
    <ArtifactPaneProvider>
      <div className="flex h-full">
        <div className="min-w-0 flex-1">
          <FileDropArea
            enabled={dropEnabled}
            onFiles={(files) => composerRef.current?.addFiles(files)}
            className={cx("mx-auto flex h-full w-full max-w-3xl flex-col px-4", narrow ? "pt-2 pb-3" : "pt-4 pb-4")}
          >
            {header}
            {session.incognito ? <IncognitoBanner onExit={actions.openStandingThread} /> : null}
            {conversation ? (
              <section aria-label="Conversation" className="flex min-h-0 flex-1 flex-col pt-2">
                <Transcript className="flex-1" />
              </section>
            ) : (
              <div className="flex flex-1 flex-col justify-end pb-6 text-center">
                <h1 className="text-3xl font-semibold tracking-tight">{greeting(now.getHours(), firstName(userName))}</h1>
                <p className="mt-2 text-muted-foreground">{tagline(now, activeProfileId)}</p>
              </div>
            )}
            <div className={cx("flex flex-col gap-2", conversation && narrow && "sticky bottom-0 bg-background")}>
              <HomeErrors underTranscript={conversation} />
              <Composer ref={composerRef} />
            </div>
            {conversation ? null : (
              <div className="flex flex-1 flex-col pt-6">
                <Suggestions
                  disabled={!connection.isConnected}
                  onPick={(text) => {
                    playHaptic("tap");
                    composer.sendMessage(text);
                  }}
                />
              </div>
            )}
          </FileDropArea>
        </div>
        <ArtifactPane />
      </div>
    </ArtifactPaneProvider>
  );
}
