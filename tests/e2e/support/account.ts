// A verified account on the test's service, made the way a person makes one: sign up,
// open the verification link from the mail, and from then on sign in with the password.
import type { Service } from "./service";
import { waitFor } from "./wait";

export interface Account {
  name: string;
  email: string;
  password: string;
}

let serial = 0;

export function newAccount(label = "e2e"): Account {
  serial += 1;
  return {
    name: `Test Person ${serial}`,
    email: `${label}-${process.pid}-${Date.now()}-${serial}@example.com`,
    password: `correct horse battery staple ${serial}!`,
  };
}

async function post(url: string, body: unknown): Promise<Response> {
  return fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
}

/**
 * Signs up and verifies the address through the dev mailbox. Unless `onboarded` is false the
 * account's profiles are marked as through onboarding, so the application opens straight into
 * its frame as it does for everyone but a brand-new user.
 */
export async function createVerifiedAccount(
  service: Service,
  account: Account = newAccount(),
  { onboarded = true }: { onboarded?: boolean } = {},
): Promise<Account> {
  const signUp = await post(`${service.api}/api/auth/sign-up/email`, account);
  if (!signUp.ok) throw new Error(`sign-up answered ${signUp.status}: ${await signUp.text()}`);
  const mail = await waitFor(
    `a verification mail to ${account.email}`,
    // Other mail may have reached the address first (an invite to join, with a link of its own).
    async () => (await service.mailbox(account.email)).find((mail) => mail.link?.includes("/verify-email") === true),
  );
  const verified = await fetch(mail.link!, { redirect: "manual" });
  if (verified.status >= 400) throw new Error(`verification answered ${verified.status}: ${await verified.text()}`);
  if (onboarded) await completeOnboarding(service, account);
  return account;
}

async function completeOnboarding(service: Service, account: Account): Promise<void> {
  const authorization = { Authorization: `Bearer ${await signInForBearer(service, account)}` };
  const list = await fetch(`${service.api}/api/auth/profiles`, { headers: authorization });
  if (!list.ok) throw new Error(`the profile list answered ${list.status}: ${await list.text()}`);
  const { profiles } = (await list.json()) as { profiles: { id: string }[] };
  for (const profile of profiles) {
    const done = await fetch(`${service.api}/api/auth/profiles/${encodeURIComponent(profile.id)}/onboarded`, { method: "POST", headers: authorization });
    if (!done.ok) throw new Error(`completing onboarding answered ${done.status}: ${await done.text()}`);
  }
}

/** Signs in as the shell does and returns the session bearer from set-auth-token. */
export async function signInForBearer(service: Service, account: Account): Promise<string> {
  const reply = await post(`${service.api}/api/auth/sign-in/email`, { email: account.email, password: account.password });
  const bearer = reply.headers.get("set-auth-token");
  if (!reply.ok || !bearer) throw new Error(`sign-in answered ${reply.status} without a session: ${await reply.text()}`);
  return bearer;
}
