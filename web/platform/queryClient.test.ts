import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import { createQueryClient, queryRetryDelay } from "./queryClient";

vi.mock("sonner", () => ({ toast: { error: vi.fn(), success: vi.fn(), warning: vi.fn() } }));

afterEach(() => vi.clearAllMocks());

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
