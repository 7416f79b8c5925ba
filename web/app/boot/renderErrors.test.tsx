import { createRoot } from "react-dom/client";
import { expect, it, vi } from "vitest";
import { rootErrorOptions } from "./renderErrors";

const captured = vi.hoisted(() => [] as { error: unknown; context: Record<string, unknown> }[]);
vi.mock("../../platform/errors/errorCapture", () => ({
  captureError: (error: unknown, context: Record<string, unknown>) => captured.push({ error, context }),
}));

it("a render error no boundary catches goes to error capture and to the browser's error reporting", async () => {
  const failure = new Error("screen exploded");
  const reportError = vi.fn();
  vi.stubGlobal("reportError", reportError);
  function Boom(): never {
    throw failure;
  }
  // Rendered as the application renders, outside act (which would keep the error to itself).
  const root = createRoot(document.createElement("div"), rootErrorOptions);
  root.render(<Boom />);

  await vi.waitFor(() => expect(reportError).toHaveBeenCalledWith(failure));
  expect(captured).toHaveLength(1);
  expect(captured[0]).toMatchObject({ error: failure, context: { source: "render" } });
  expect(captured[0].context.componentStack).toContain("Boom");
  root.unmount();
});
