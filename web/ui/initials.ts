// Initials for an avatar without a picture: the first letters of the first and last word of
// a name, or the first letter of an e-mail address.

export function initials(name: string): string {
  const words = name
    .replace(/@.*$/, "")
    .split(/[\s._-]+/)
    .filter((word) => /\p{L}|\p{N}/u.test(word));
  if (!words.length) return "?";
  const first = firstLetter(words[0]);
  if (words.length === 1 || name.includes("@")) return first;
  return first + firstLetter(words[words.length - 1]);
}

function firstLetter(word: string): string {
  const letter = [...word].find((char) => /\p{L}|\p{N}/u.test(char)) ?? "";
  return letter.toLocaleUpperCase();
}
