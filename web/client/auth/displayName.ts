// How a person is named where the interface shows them: their name, else their address; and
// the two letters an avatar shows while there is no picture.

export function getDisplayName(user: { name?: string | null; email?: string | null } | null | undefined): string {
  const name = user?.name?.trim();
  return name || user?.email?.trim() || "";
}

const STARTS_WITH_LETTER = /^\p{L}/u;

/**
 * The first letters of the first two words that start with a letter; otherwise the first two
 * characters; "?" when there is nothing. The e-mail address stands in for an empty name.
 */
export function initials(name: string | null | undefined, email?: string | null): string {
  const source = name?.trim() || email?.trim() || "";
  if (!source) return "?";
  const words = source.split(/\s+/).filter((word) => STARTS_WITH_LETTER.test(word));
  if (words.length >= 2) return (firstCharacter(words[0]) + firstCharacter(words[1])).toLocaleUpperCase();
  return Array.from(source).slice(0, 2).join("").toLocaleUpperCase();
}

function firstCharacter(word: string): string {
  return Array.from(word)[0] ?? "";
}
