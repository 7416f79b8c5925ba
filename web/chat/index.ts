// The live chat: the provider the application frame mounts once for the signed-in user, the
// hook every chat screen reads, the connection banner and error strip, and the pieces other
// chat areas (sessions, transcript, composer) build on.
export { AgentChatProvider, type AgentChatProviderProps } from "./AgentChatProvider";
export { useAgentChat, useChatEvents, type AgentChatValue } from "./agentChatContext";
export { ConnectionBar } from "./ConnectionBar";
export { ConnectionErrorStrip } from "./ConnectionErrorStrip";
export { AgentStartingRow } from "./AgentStartingRow";
export { conversationTitle, WAITING_PLACEHOLDER, WAITING_ROW, WAITING_TITLE } from "./waitingTexts";
export { clearOfflineData } from "./clearOfflineData";
export { newMessageId, newToolId } from "./clientIds";
export { attachmentBlock, contentWithReferences } from "./messageContent";
export { parseAuthor } from "./connection/serverEvents";
export { ToolPresentationProvider, type ToolPresentation } from "./tools/ToolPresentation";
export type * from "./types";
