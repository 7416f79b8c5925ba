// The e-mail code is typed (or pasted) into one numeric input that feeds six boxes: anything
// that is not a digit is dropped and at most six digits are kept.
export const CODE_LENGTH = 6;

export function codeDigits(typed: string): string {
  return typed.replace(/\D/g, "").slice(0, CODE_LENGTH);
}
