// The window's size in a happy-dom test: media queries and `innerWidth` follow it.
interface HappyDomWindow {
  happyDOM: { setViewport(size: { width: number; height: number }): void };
}

export function setViewport(width: number, height = 800): void {
  (window as unknown as HappyDomWindow).happyDOM.setViewport({ width, height });
}
