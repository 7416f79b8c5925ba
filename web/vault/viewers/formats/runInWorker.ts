// The page side of a conversion: hand the request to a fresh worker, wait for its one reply,
// and end the worker whatever happens. A conversion that runs past its time (a file built to
// make the reader work for ever, or one far bigger than it looked) is stopped by ending the
// worker, which also gives back all the memory it took.
import { CONVERSION_FAILED_TEXT, TOO_SLOW_TEXT } from "./previewRefusal";
import type { WorkerReply } from "./workerReply";

export const CONVERSION_TIME_LIMIT_MS = 20_000;

export function runInWorker<Value>(worker: Worker, request: unknown, transfer: Transferable[] = [], timeLimitMs = CONVERSION_TIME_LIMIT_MS): Promise<Value> {
  return new Promise<Value>((resolve, reject) => {
    const finish = (settle: () => void) => {
      clearTimeout(timer);
      worker.terminate();
      settle();
    };
    const timer = setTimeout(() => finish(() => reject(new Error(TOO_SLOW_TEXT))), timeLimitMs);
    worker.onmessage = (event: MessageEvent<WorkerReply<Value>>) => {
      const reply = event.data;
      finish(() => (reply.ok ? resolve(reply.value) : reject(new Error(reply.message))));
    };
    // The worker's script failed to load or threw outside the request; the details are in the console.
    worker.onerror = (event) => {
      event.preventDefault();
      finish(() => reject(new Error(CONVERSION_FAILED_TEXT)));
    };
    worker.onmessageerror = () => finish(() => reject(new Error(CONVERSION_FAILED_TEXT)));
    worker.postMessage(request, transfer);
  });
}
