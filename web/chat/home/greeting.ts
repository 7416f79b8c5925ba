// The home screen's greeting and its line of the day.

export function firstName(displayName: string | null | undefined): string {
  return displayName?.trim().split(/\s+/)[0] ?? "";
}

export function greeting(hour: number, name: string): string {
  const who = name ? `, ${name}` : "";
  if (hour < 5) return `Up late${who}?`;
  if (hour < 12) return `Good morning${who}`;
  if (hour < 17) return `Good afternoon${who}`;
  return `Good evening${who}`;
}

export const TAGLINES = [
  "Small steps compound into big shifts.",
  "Start with one clear question.",
  "Progress beats perfection today.",
  "One focused task can reset the whole day.",
  "Clarity is a kindness to future you.",
  "You're one message away from momentum.",
] as const;

/** h = h × 31 + code, kept an unsigned 32-bit number after every step. */
export function taglineHash(text: string): number {
  let hash = 0;
  for (let index = 0; index < text.length; index += 1) {
    hash = (Math.imul(hash, 31) + text.charCodeAt(index)) >>> 0;
  }
  return hash;
}

function localDate(date: Date): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The same line all day for one profile, another the next day. */
export function tagline(date: Date, profileId: string | null): string {
  return TAGLINES[taglineHash(`${localDate(date)}:${profileId ?? "anonymous"}`) % TAGLINES.length];
}
