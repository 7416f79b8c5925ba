// A step of a story that fails leaves a picture of what the user saw then, named after the step.
import { mkdirSync } from "node:fs";
import { join } from "node:path";

interface FinishedTask {
  name: string;
  result?: { state?: string };
}

export async function keepFailedScreenshot(
  task: FinishedTask,
  dir: string,
  prefix: string,
  take: (path: string) => Promise<unknown>,
): Promise<void> {
  if (task.result?.state !== "fail") return;
  mkdirSync(dir, { recursive: true });
  const path = join(dir, `${prefix}-${task.name.slice(0, 40).replace(/[^a-z0-9]+/gi, "-")}.png`);
  await take(path).then(
    () => console.log(`screenshot of the failed step: ${path}`),
    () => undefined,
  );
}
