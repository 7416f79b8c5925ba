// The address sign-up accepts: something, an at sign, something, a dot, something, with no
// spaces anywhere. The service checks deliverability; this only catches typing slips.
const SIGN_UP_EMAIL = /^\S+@\S+\.\S+$/;

export function isSignUpEmail(email: string): boolean {
  return SIGN_UP_EMAIL.test(email);
}
