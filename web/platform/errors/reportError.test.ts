import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import { captureError } from "./errorCapture";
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
