// Why a file was not shown, in words for the person looking at it. Converters throw these for
// what they recognise; anything else a library throws is logged and shown as the general
// sentence, since its own text is written for developers.
export class PreviewRefusal extends Error {
  override name = "PreviewRefusal";
}

export const CONVERSION_FAILED_TEXT = "Could not read this file.";
export const DAMAGED_TEXT = "The file is damaged or incomplete.";
export const TOO_SLOW_TEXT = "Reading it took too long.";

/** The sentence to show for a failure: a refusal's own, else the general one. */
export function refusalText(error: unknown): string {
  return error instanceof PreviewRefusal ? error.message : CONVERSION_FAILED_TEXT;
}
