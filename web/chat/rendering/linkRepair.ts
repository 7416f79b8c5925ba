// Agents sometimes write "[text]( https://…)" or forget the closing parenthesis; such links
// are rewritten in the normal form so they still render as links. Code is left as written.
import { replaceOutsideCode } from "./codeFences";

const LOOSE_LINK = /\[([^\]\n]*)\]\((\s*)(https?:\/\/[^\s()]+)(\s*)(\))?/g;

export function repairLinks(text: string): string {
  return replaceOutsideCode(text, LOOSE_LINK, (match) => {
    const [whole, label, before, url, after, closing] = match;
    if (before === "" && after === "" && closing) return whole;
    // A title after the address ("[text](https://… "Title")") is a complete link.
    if (!closing && /^["'(]/.test(match.input.slice(match.index + whole.length))) return whole;
    // Without a closing parenthesis the white space after the address belongs to the prose.
    return `[${label}](${url})${closing ? "" : after}`;
  });
}
