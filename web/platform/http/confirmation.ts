// Step-up confirmation. When the service refuses a request with 403 CONFIRMATION_REQUIRED the
// user is asked to confirm it's them. One prompt at a time: every request that meets the
// condition while it is open waits for the same answer.

/** Shows the prompt and resolves true when the user confirmed. */
export type ConfirmationHost = () => Promise<boolean>;

const hosts: ConfirmationHost[] = [];
let open: { answer: Promise<boolean>; settle: (confirmed: boolean) => void } | null = null;

/**
 * Makes `host` the one that shows the prompt (the most recently mounted host wins). Returns the
 * function to call on unmount; unmounting the last host answers an open prompt with "no".
 */
export function registerConfirmationHost(host: ConfirmationHost): () => void {
  hosts.push(host);
  return () => {
    const index = hosts.lastIndexOf(host);
    if (index >= 0) hosts.splice(index, 1);
    if (hosts.length === 0) open?.settle(false);
  };
}

/** Asks the user to confirm their identity; without a host the answer is "no" at once. */
export function askForConfirmation(): Promise<boolean> {
  if (open) return open.answer;
  const host = hosts[hosts.length - 1];
  if (!host) return Promise.resolve(false);
  let resolve!: (confirmed: boolean) => void;
  const answer = new Promise<boolean>((r) => (resolve = r));
  const prompt = {
    answer,
    settle(confirmed: boolean) {
      if (open === prompt) open = null;
      resolve(confirmed);
    },
  };
  open = prompt;
  host().then(
    (confirmed) => prompt.settle(confirmed === true),
    () => prompt.settle(false),
  );
  return answer;
}

export async function isConfirmationRequired(response: Response): Promise<boolean> {
  if (response.status !== 403) return false;
  const body = await response.clone().json().catch(() => null);
  return (body?.code ?? body?.error?.code) === "CONFIRMATION_REQUIRED";
}

/**
 * Runs `request`; when the service asks for confirmation and the user gives it, runs `confirm`
 * and the request once more. Otherwise the first reply is returned as it is.
 */
export async function withConfirmation(
  request: () => Promise<Response>,
  confirm?: () => void | Promise<void>,
): Promise<Response> {
  const first = await request();
  if (!(await isConfirmationRequired(first))) return first;
  if (!(await askForConfirmation())) return first;
  await confirm?.();
  return request();
}
