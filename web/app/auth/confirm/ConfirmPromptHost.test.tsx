import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { fakeFetch, json } from "../../../platform/testing/fakeFetch";
import { withConfirmation } from "../../../platform/http/confirmation";
import { ConfirmPromptHost } from "./ConfirmPromptHost";

afterEach(cleanup);

const refused = () => json({ success: false, error: { code: "CONFIRMATION_REQUIRED", message: "Confirm it's you." } }, 403);

function host() {
  render(
    <QueryClientProvider client={new QueryClient()}>
      <ConfirmPromptHost />
    </QueryClientProvider>,
  );
}

describe("ConfirmPromptHost", () => {
  it("confirms with the password, and the refused request runs again", async () => {
    const { callsTo } = fakeFetch((call) => {
      const path = new URL(call.url).pathname;
      if (path === "/api/auth/confirm/methods") return json({ methods: ["password", "totp", "sign-in"] });
      if (path === "/api/auth/confirm/password") {
        return JSON.parse(call.init.body as string).password === "right" ? json({ status: true }) : json({ code: "INVALID_PASSWORD", message: "That password isn't right." }, 401);
      }
      return json({}, 404);
    });
    host();
    let attempts = 0;
    const outcome = withConfirmation(async () => (++attempts === 1 ? refused() : json({ ok: true })));

    const password = await screen.findByLabelText("Password");
    const confirm = screen.getByRole("button", { name: "Confirm" }) as HTMLButtonElement;
    expect(confirm.disabled).toBe(true);
    fireEvent.change(password, { target: { value: "wrong" } });
    fireEvent.click(confirm);
    expect(await screen.findByText("That password isn't right.")).toBeTruthy();

    // "Use another way" goes round the methods: the authenticator with its backup-code link, then back.
    fireEvent.click(screen.getByRole("button", { name: "Use another way" }));
    expect(screen.getByLabelText("Authenticator code")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Use a backup code" }));
    expect(screen.getByLabelText("Backup code")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Use another way" }));
    expect(screen.getByRole("button", { name: "Sign in again" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Use another way" }));

    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "right" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    const reply = await outcome;
    expect(reply.status).toBe(200);
    expect(attempts).toBe(2);
    expect(callsTo("/api/auth/confirm/password")).toHaveLength(2);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  it("answers no when closed, and the first refusal is returned", async () => {
    fakeFetch(() => json({}, 404));
    host();
    let attempts = 0;
    const outcome = withConfirmation(async () => {
      attempts++;
      return refused();
    });
    // Without a list of methods, signing in again is the one way offered.
    expect(await screen.findByRole("button", { name: "Sign in again" })).toBeTruthy();
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect((await outcome).status).toBe(403);
    expect(attempts).toBe(1);
  });
});
