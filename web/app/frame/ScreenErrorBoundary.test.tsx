import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as errorCapture from "../../platform/errors/errorCapture";
import { RequestError } from "../../platform/errors/requestError";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";

afterEach(cleanup);

function Throws({ error }: { error: unknown }): never {
  throw error;
}

describe("ScreenErrorBoundary", () => {
  it.each([
    ["a sentence meant for the user", new RequestError("Could not load tasks.", 500), "Could not load tasks."],
    [
      "a screen's code that failed to load",
      new TypeError("Failed to fetch dynamically imported module: http://127.0.0.1:8687/assets/Tasks-x1.js"),
      "Could not reach Velto. Check your connection and try again.",
    ],
    ["a developer's text", new Error("Vault request failed (HTTP 500)"), "The app hit an unexpected error."],
  ])("replaces a screen that throws %s with the card, logs and reports it", (_, error, message) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const capture = vi.spyOn(errorCapture, "captureError");
    render(
      <div>
        <nav>Navigation</nav>
        <ScreenErrorBoundary>
          <Throws error={error} />
        </ScreenErrorBoundary>
      </div>,
    );
    expect(screen.getByRole("heading", { name: "Something went wrong" })).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.getByText("Navigation")).toBeTruthy();
    expect(log).toHaveBeenCalledWith("[app] route render error", error, expect.anything());
    expect(capture).toHaveBeenCalledWith(error, expect.objectContaining({ source: "route" }));
  });

  it("reloads the page from its button", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reload = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, reload } as Location);
    render(
      <ScreenErrorBoundary>
        <Throws error={new Error("boom")} />
      </ScreenErrorBoundary>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Reload" }));
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
