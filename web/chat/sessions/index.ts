// Conversation sessions as other areas use them: thread ids, the hooks that open a thread, and
// the helpers for task, workflow and contact conversations.
export { HOME_THREAD, taskThreadId, threadKind, workflowIdFromThreadId, workflowThreadId, type ThreadKind } from "./threadIds";
export { openHomeConversation, useAskWorkflowThread, useEarlierConversations, useOpenStandingThread, useSwitchSession } from "./sessionHooks";
export { askAboutTask, readTaskThread, taskMessagePrefix, taskViewMessage, type TaskRef } from "./taskConversation";
export { findContactSessions, openContactConversation } from "./contactConversations";
export { userOrdinalOf } from "./sessionsController";
export { SESSION_SORTS, type ChannelFilter, type SessionSort } from "./sessionsApi";
