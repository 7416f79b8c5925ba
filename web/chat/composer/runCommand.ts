// What each slash command does once the composer has decided to run it.
import { reportError, reportSuccess } from "../../platform/errors/reportError";
import { useAppStore } from "../../navigation/appStore";
import { useSettingsStore } from "../../navigation/settingsStore";
import type { AgentChatValue } from "../agentChatContext";
import { createTask } from "./commandRequests";
import { conversationMarkdown, EXPORT_FILE_NAME, lastAssistantMessage, lastUserMessage } from "./conversationExport";
import { downloadBlob } from "../../vault";

export const TASK_FAILED = "Could not create the task.";
export const COPY_FAILED = "Could not copy the reply.";

export interface CommandContext {
  chat: AgentChatValue;
  openFacts(): void;
  writeClipboard?(text: string): Promise<void>;
}

export async function runCommand(name: string, argument: string, { chat, openFacts, writeClipboard }: CommandContext): Promise<void> {
  const { session, actions, composer } = chat;
  switch (name) {
    case "compact":
      await actions.compactThread();
      return;
    case "fork":
      await actions.forkThread();
      return;
    case "copy": {
      const last = lastAssistantMessage(session.messages);
      if (!last) return;
      const write = writeClipboard ?? ((text: string) => navigator.clipboard.writeText(text));
      try {
        await write(last.content);
        reportSuccess("Copied the last reply.");
      } catch {
        // The browser's own refusal ("NotAllowedError: …") means nothing to the user.
        reportError(COPY_FAILED);
      }
      return;
    }
    case "retry": {
      const last = lastUserMessage(session.messages);
      if (!last) return;
      if (await actions.truncateThread(last.ordinal, last.message.id)) {
        composer.sendMessage(last.message.content, last.message.attachments ?? []);
      }
      return;
    }
    case "export":
      downloadBlob(new Blob([conversationMarkdown(session.messages)], { type: "text/markdown" }), EXPORT_FILE_NAME);
      return;
    case "memory":
      if (argument) composer.sendMessage(`Remember this: ${argument}`);
      return;
    case "task":
      if (!argument) return;
      try {
        await createTask(argument);
        reportSuccess("Made");
      } catch (error) {
        reportError(TASK_FAILED);
      }
      return;
    case "model":
      useSettingsStore.getState().openSettings("assistant");
      return;
    case "workflows":
      useAppStore.getState().navigate("workflows");
      return;
    case "facts":
      openFacts();
      return;
  }
}
