import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../../../platform/testing/fakeFetch";
import SignInScreen from "./SignInScreen";

afterEach(() => {
  cleanup();
  delete window.__VELTO__;
  localStorage.clear();
});

function service(routes: Record<string, () => Response>) {
  return fakeFetch((call) => {
    const route = routes[new URL(call.url).pathname];
    return route ? route() : json({ code: "NOT_FOUND", message: "Not found." }, 404);
  });
}

describe("the sign-in screen", () => {
  it("offers neither providers nor passkeys inside the desktop shell, and does not ask for them", async () => {
    window.__VELTO__ = { invoke: vi.fn(async () => ({ osType: "linux" })), listen: vi.fn(), emit: vi.fn() };
    const { callsTo } = service({ "/api/auth/sign-in-methods": () => json({ google: true, apple: true }) });
    render(<SignInScreen />);
    await waitFor(() => expect(window.__VELTO__!.invoke).toHaveBeenCalled());
    expect(screen.getByRole("heading", { name: "Sign in" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Continue with|passkey/ })).toBeNull();
    expect(callsTo("/api/auth/sign-in-methods")).toHaveLength(0);
  });

  it("offers the service's providers and passkeys in a browser", async () => {
    service({ "/api/auth/sign-in-methods": () => json({ google: true, apple: false }) });
    render(<SignInScreen />);
    expect(await screen.findByRole("button", { name: "Continue with Google" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Sign in with passkey" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Continue with Apple" })).toBeNull();
  });

  it("sends a code, cools the resend down and reads the typed code as digits", async () => {
    service({
      "/api/auth/email-otp/send-verification-otp": () => json({ success: true }),
      "/api/auth/sign-in/email-otp": () => json({ code: "INVALID_OTP", message: "Invalid code" }, 400),
    });
    render(<SignInScreen />);
    fireEvent.click(screen.getByRole("button", { name: "Send code" }));
    expect(await screen.findByText("Email is required.")).toBeTruthy();

    fireEvent.change(screen.getByLabelText("Email"), { target: { value: "ada@example.com" } });
    fireEvent.click(screen.getByRole("button", { name: "Send code" }));
    expect(await screen.findByRole("heading", { name: "Check your email" })).toBeTruthy();
    expect(screen.getByText("Enter the code we sent to ada@example.com.")).toBeTruthy();
    const resend = screen.getByRole("button", { name: "Send a new code in 30s" }) as HTMLButtonElement;
    expect(resend.disabled).toBe(true);

    const signIn = screen.getByRole("button", { name: "Sign in" }) as HTMLButtonElement;
    const code = screen.getByLabelText("Code") as HTMLInputElement;
    fireEvent.change(code, { target: { value: "12a3 4" } });
    expect(signIn.disabled).toBe(true);
    fireEvent.change(code, { target: { value: "12a3 45 6x" } });
    expect(code.value).toBe("123456");
    expect(signIn.disabled).toBe(false);

    fireEvent.click(signIn);
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "That code isn't right.");
  });

  it("asks for the second factor when the password sign-in needs one, and sends the trust choice", async () => {
    const { callsTo } = service({
      "/api/auth/sign-in/email": () => json({ twoFactorRedirect: true, twoFactorMethods: ["otp", "backup"] }),
      "/api/auth/two-factor/verify-totp": () => json({ token: "t" }),
      "/api/auth/get-session": () => json(null),
    });
    render(<SignInScreen />);
    fireEvent.click(screen.getByRole("button", { name: "Use password instead" }));
    fireEvent.change(screen.getByLabelText("Email"), { target: { value: "ada@example.com" } });
    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "secret words" } });
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));

    expect(await screen.findByRole("heading", { name: "Confirm it's you" })).toBeTruthy();
    expect(screen.getByText("Two-factor authentication")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Verify" }));
    expect(await screen.findByText("Enter your verification code.")).toBeTruthy();

    fireEvent.change(screen.getByLabelText("Authenticator code"), { target: { value: "123456" } });
    fireEvent.click(screen.getByRole("checkbox", { name: "Trust this device" }));
    fireEvent.click(screen.getByRole("button", { name: "Verify" }));
    await waitFor(() => expect(callsTo("/api/auth/two-factor/verify-totp")).toHaveLength(1));
    expect(JSON.parse(callsTo("/api/auth/two-factor/verify-totp")[0].init.body as string)).toEqual({ code: "123456", trustDevice: true });
  });
});
