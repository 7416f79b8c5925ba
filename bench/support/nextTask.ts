// Yields to the next task, as a chunk from a socket would arrive. One channel serves every call:
// WebKit keeps each message channel in its network process, so a channel per call slows a long
// run down as it goes, whatever the page under test does.
const channel = new MessageChannel();
const waiting: Array<() => void> = [];
channel.port1.onmessage = () => waiting.shift()?.();

export function nextTask(): Promise<void> {
  return new Promise<void>((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
}
