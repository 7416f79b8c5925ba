// The two letters an avatar shows while there is no picture.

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
