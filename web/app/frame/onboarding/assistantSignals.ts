// How the home chat tells onboarding what the assistant is doing. The chat calls
// `reportAssistantReply` with the text of each reply as it grows and
// `reportAssistantTurnFinished` when a turn ends; onboarding fades its intro at the first
// non-empty reply and looks for the first job again after every turn.
type Listener = () => void;

const replyListeners = new Set<Listener>();
const turnListeners = new Set<Listener>();

function subscribe(listeners: Set<Listener>, listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function reportAssistantReply(text: string): void {
  if (text.trim() === "") return;
  for (const listener of [...replyListeners]) listener();
}

export function reportAssistantTurnFinished(): void {
  for (const listener of [...turnListeners]) listener();
}

export const onAssistantReply = (listener: Listener) => subscribe(replyListeners, listener);
export const onAssistantTurnFinished = (listener: Listener) => subscribe(turnListeners, listener);
