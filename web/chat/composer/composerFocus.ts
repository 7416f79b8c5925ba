// Asking for the composer's caret from anywhere: the shortcut that jumps to it, a conversation
// that has just started, screens that hand over a prompt. A request made while no composer is
// shown waits for the next one. The composer may still be disabled (the socket opening), so a
// request tries again on each frame for a few seconds and then gives up quietly.
type Listener = () => void;

export const FOCUS_ATTEMPTS = 300;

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

/**
 * Runs `focus` once `input()` is there and enabled: at once when it already is, else on one of
 * the next frames, trying `FOCUS_ATTEMPTS` times in all.
 */
export function focusWhenEnabled(
  input: () => { disabled: boolean } | null,
  focus: () => void,
  nextFrame: (step: () => void) => void = (step) => void requestAnimationFrame(step),
): void {
  let attempts = 0;
  const attempt = () => {
    attempts += 1;
    const target = input();
    if (target && !target.disabled) {
      focus();
      return;
    }
    if (attempts < FOCUS_ATTEMPTS) nextFrame(attempt);
  };
  attempt();
}
