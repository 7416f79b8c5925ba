// Asking for the composer's caret from anywhere: the shortcut that jumps to it, screens that
// hand over a prompt. A request made while no composer is shown waits for the next one.
type Listener = () => void;

let waiting = false;
const listeners = new Set<Listener>();

export function requestComposerFocus(): void {
  if (listeners.size === 0) {
    waiting = true;
    return;
  }
  for (const listener of listeners) listener();
}

/** `focus` runs now for a waiting request, and again for every later one. */
export function onComposerFocusRequest(focus: Listener): () => void {
  listeners.add(focus);
  if (waiting) {
    waiting = false;
    focus();
  }
  return () => {
    listeners.delete(focus);
  };
}
