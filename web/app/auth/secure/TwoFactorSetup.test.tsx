import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../../../platform/testing/fakeFetch";
import { TwoFactorSetup } from "./TwoFactorSetup";

afterEach(cleanup);

const URI = "otpauth://totp/Velto:ada%40example.com?secret=JBSWY3DPEHPK3PXP&issuer=Velto";

describe("TwoFactorSetup", () => {
  it("goes from the password to the QR code, the first code and the backup codes", async () => {
    const { callsTo } = fakeFetch((call) => {
      const path = new URL(call.url).pathname;
      if (path === "/api/auth/two-factor/enable") {
        const { password } = JSON.parse(call.init.body as string);
        return password === "right" ? json({ totpURI: URI, backupCodes: ["aaaa-1111", "bbbb-2222", "cccc-3333"] }) : json({ code: "INVALID_PASSWORD", message: "That password isn't right." }, 401);
      }
      if (path === "/api/auth/two-factor/verify-totp") return json({ status: true });
      return json({}, 404);
    });
    const done = vi.fn();
    render(<TwoFactorSetup onDone={done} />);

    fireEvent.change(screen.getByLabelText("Confirm your password"), { target: { value: "wrong" } });
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(await screen.findByText("That password isn't right.")).toBeTruthy();

    fireEvent.change(screen.getByLabelText("Confirm your password"), { target: { value: "right" } });
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(await screen.findByText("Scan this with your authenticator app.")).toBeTruthy();
    expect(await screen.findByAltText("QR code for your authenticator app")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Can't scan? Enter the key instead" }));
    expect(screen.getByText("JBSW Y3DP EHPK 3PXP")).toBeTruthy();

    fireEvent.change(screen.getByLabelText("Code"), { target: { value: "123456" } });
    fireEvent.click(screen.getByRole("button", { name: "Turn on" }));
    expect(await screen.findByText("Save your backup codes.")).toBeTruthy();
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual(["aaaa-1111", "bbbb-2222", "cccc-3333"]);
    expect(JSON.parse(callsTo("/api/auth/two-factor/verify-totp")[0].init.body as string)).toEqual({ code: "123456" });

    fireEvent.click(screen.getByRole("button", { name: "I've saved them" }));
    expect(done).toHaveBeenCalledOnce();
  });
});
