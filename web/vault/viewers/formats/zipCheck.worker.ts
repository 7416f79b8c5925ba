// Checks an archive's sizes (see zipGuard.ts) away from the window's thread, for renderers that
// must themselves run in the page.
import { answerRequests } from "./workerReply";
import { checkZip } from "./zipGuard";

answerRequests<ArrayBuffer, true>(async (bytes): Promise<true> => {
  await checkZip(new Uint8Array(bytes));
  return true;
});
