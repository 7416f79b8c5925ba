// What the generic progress row says while the agent works without a tool to name: a verb that
// changes every few seconds, the elapsed time once the wait is noticeable, and a way to stop.

export const PROGRESS_VERBS = [
  "Thinking",
  "Working on it",
  "Looking into it",
  "Reading through",
  "Checking",
  "Working through it",
  "Pulling this together",
  "Figuring this out",
  "Looking it up",
  "Going through it",
  "Making sense of this",
  "Sorting this out",
  "Putting this together",
  "Getting this right",
] as const;

export const VERB_CHANGE_MS = 2_500;
export const SHOW_ELAPSED_MS = 6_000;
export const SHOW_STOP_MS = 12_000;
const ESCALATIONS: readonly [number, string][] = [
  [25_000, "Still going…"],
  [12_000, "This is taking a little longer…"],
  [6_000, "Still working on it…"],
];

/** A verb picked at random, never the one shown now. */
export function nextVerb(current: string | null, random: () => number = Math.random): string {
  const choices = PROGRESS_VERBS.filter((verb) => verb !== current);
  return choices[Math.min(choices.length - 1, Math.floor(random() * choices.length))];
}

export function escalationLine(elapsedMs: number): string | null {
  return ESCALATIONS.find(([after]) => elapsedMs >= after)?.[1] ?? null;
}

export function elapsedSeconds(elapsedMs: number): string | null {
  return elapsedMs >= SHOW_ELAPSED_MS ? `${Math.floor(elapsedMs / 1000)}s` : null;
}
