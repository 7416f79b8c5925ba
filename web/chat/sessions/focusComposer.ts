// Putting the caret in the composer after a fresh conversation starts. The composer may not be
// drawn yet, or still disabled while the socket opens, so this tries again on each frame for a
// few seconds and gives up quietly.
export const COMPOSER_INPUT_ATTRIBUTE = "data-chat-composer-input";
export const FOCUS_ATTEMPTS = 300;

type Focusable = { focus(): void; disabled?: boolean };

export function focusComposerWhenReady(
  find: () => Focusable | null = () => document.querySelector<HTMLTextAreaElement>(`[${COMPOSER_INPUT_ATTRIBUTE}]`),
  nextFrame: (step: () => void) => void = (step) => void requestAnimationFrame(step),
): void {
  let attempts = 0;
  const attempt = () => {
    attempts += 1;
    const input = find();
    if (input && !input.disabled) {
      input.focus();
      return;
    }
    if (attempts < FOCUS_ATTEMPTS) nextFrame(attempt);
  };
  nextFrame(attempt);
}
