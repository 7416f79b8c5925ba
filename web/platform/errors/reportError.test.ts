import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import { captureError } from "./errorCapture";
import { createQueryClient, queryRetryDelay } from "../../client/queryClient";
import { reportError } from "./reportError";

vi.mock("sonner", () => ({ toast: { error: vi.fn(), success: vi.fn(), warning: vi.fn() } }));
vi.mock("./errorCapture", () => ({ captureError: vi.fn() }));

afterEach(() => vi.clearAllMocks());

describe("reportError", () => {
  it("toasts the friendly sentence for 10 seconds and sends the error to capture", () => {
    const error = new Error("Vault request failed (HTTP 500)");
    const shown = reportError(error, { fallback: "Could not save the note.", title: "Saving" });
    expect(shown).toBe("Could not save the note.");
    expect(toast.error).toHaveBeenCalledWith("Could not save the note.", expect.objectContaining({ description: "Saving", duration: 10_000, position: undefined }));
    expect(captureError).toHaveBeenCalledWith(error, { source: "reportError", title: "Saving", message: "Could not save the note." });
  });

  it("leaves out a title equal to the message, and honours prominence, duration and action", () => {
    const action = { label: "Retry", onClick: () => {} };
    reportError("Name taken", { title: "Name taken", prominent: true, duration: 3000, action });
    expect(toast.error).toHaveBeenCalledWith("Name taken", { description: undefined, duration: 3000, position: "top-center", action });
  });
});

describe("query client conventions", () => {
  it("waits min(1000 × 2^attempt, 30000) ms between retries", () => {
    expect([0, 1, 2, 5, 10].map(queryRetryDelay)).toEqual([1000, 2000, 4000, 30_000, 30_000]);
  });

  it("keeps the agreed defaults", () => {
    const { queries, mutations } = createQueryClient().getDefaultOptions();
    expect(queries).toMatchObject({ staleTime: 60_000, gcTime: 300_000, retry: 2, refetchOnWindowFocus: true, refetchIntervalInBackground: false });
    expect(queries?.placeholderData).toBeTypeOf("function");
    expect(mutations?.retry).toBe(false);
  });

  it("toasts a mutation's failure only when asked and not silent, and its success message", async () => {
    const client = createQueryClient();
    const fail = () => Promise.reject(new Error("Folder is full."));
    const run = (meta: Record<string, unknown>, fn: () => Promise<unknown>) =>
      client.getMutationCache().build(client, { mutationFn: fn, meta }).execute(undefined).catch(() => {});
    await run({}, fail);
    await run({ toast: true, silent: true }, fail);
    expect(toast.error).not.toHaveBeenCalled();
    await run({ toast: true, errorTitle: "Moving files" }, fail);
    expect(toast.error).toHaveBeenCalledWith("Folder is full.", expect.objectContaining({ description: "Moving files" }));
    await run({ successMessage: "Moved." }, () => Promise.resolve(1));
    expect(toast.success).toHaveBeenCalledWith("Moved.", { description: undefined });
  });

  it("toasts a query's failure only when marked and only once it had data", async () => {
    const client = createQueryClient();
    const fetchFailing = (key: string, toastOnError: boolean) =>
      client.fetchQuery({ queryKey: [key], queryFn: () => Promise.reject(new Error("Could not load tasks.")), retry: false, staleTime: 0, meta: { toastOnError } }).catch(() => {});
    await fetchFailing("never-loaded", true);
    expect(toast.error).not.toHaveBeenCalled();
    client.setQueryData(["unmarked"], [1]);
    await fetchFailing("unmarked", false);
    expect(toast.error).not.toHaveBeenCalled();
    client.setQueryData(["loaded"], [1]);
    await fetchFailing("loaded", true);
    expect(toast.error).toHaveBeenCalledWith("Could not load tasks.", expect.anything());
  });
});
