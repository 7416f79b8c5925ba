// The composer's text and how it is sent, kept above the composer so that more than the
// composer can write it and send it (a spoken message, a prompt another screen hands over).
import { useCallback, useMemo, useRef } from "react";
import type { AgentChatValue, SubmitExtras } from "../agentChatContext";
import type { SendResult } from "../chatController";

export type ComposerInput = Pick<AgentChatValue["composer"], "input" | "setInput" | "handleSubmit">;

/**
 * `[text, setText]` holds the text (the thread's draft in the app); `send` sends a message and
 * answers null when there was nothing to send, in which case the text stays.
 */
export function useComposerInput(
  [text, setText]: readonly [string, (text: string) => void],
  send: (text: string, extras: SubmitExtras) => SendResult | null,
): ComposerInput {
  // Read through a ref, so a caller may set the text and submit it in one go.
  const latest = useRef(text);
  latest.current = text;
  const latestSend = useRef(send);
  latestSend.current = send;

  const setInput = useCallback(
    (next: string) => {
      latest.current = next;
      setText(next);
    },
    [setText],
  );
  const handleSubmit = useCallback(
    (extras: SubmitExtras = {}) => {
      const sent = latestSend.current(latest.current, extras);
      if (sent) setInput("");
      return sent;
    },
    [setInput],
  );
  return useMemo(() => ({ input: text, setInput, handleSubmit }), [text, setInput, handleSubmit]);
}
