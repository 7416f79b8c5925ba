// @vitest-environment happy-dom
// A name the service would refuse never leaves the dialog; a refusal from the service stays
// in the dialog under the field; only a name that went through closes it.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { RequestError } from "../../../platform/errors/requestError";
import { NameDialog } from "./NameDialog";

afterEach(cleanup);

function open(onSubmit: (name: string) => Promise<void>, initial = "") {
  const onClose = vi.fn();
  render(
    <NameDialog
      title="Rename"
      label="Name"
      initial={initial}
      submitLabel="Rename"
      busyLabel="Renaming…"
      failure="Could not rename."
      onSubmit={onSubmit}
      onClose={onClose}
    />,
  );
  return onClose;
}

const type = (value: string) => fireEvent.change(screen.getByLabelText("Name"), { target: { value } });
const submit = () => fireEvent.submit(screen.getByLabelText("Name").closest("form")!);

it.each([
  ["a slash", "a/b", "Names cannot contain / or \\."],
  ["“..”", "..", "A name cannot be “.” or “..”."],
  ["a NUL", "bad\u0000name", "Names cannot contain control characters."],
  ["10,000 characters", "x".repeat(10_000), "That name is too long. Keep it under 255 characters."],
])("a name with %s is refused in the dialog, without a request", async (_, value, error) => {
  const onSubmit = vi.fn(async () => undefined);
  open(onSubmit);
  type(value);
  submit();
  expect(await screen.findByText(error)).toBeTruthy();
  expect(onSubmit).not.toHaveBeenCalled();
});

it("keeps the button off for an empty or unchanged name", () => {
  open(async () => undefined, "report.pdf");
  const button = () => screen.getByRole("button", { name: "Rename" }) as HTMLButtonElement;
  expect(button().disabled).toBe(true);
  type("   ");
  expect(button().disabled).toBe(true);
  type(" report.pdf ");
  expect(button().disabled).toBe(true);
});

it("sends the cleaned name, and shows the service's refusal under the field", async () => {
  const onSubmit = vi.fn(async (name: string) => {
    if (name === "gone.pdf") throw new RequestError("This item was not found in your vault.", 404);
  });
  const onClose = open(onSubmit, "report.pdf");
  type(" gone\u202E.pdf ");
  submit();
  expect(await screen.findByText("This item was not found in your vault.")).toBeTruthy();
  expect(onSubmit).toHaveBeenCalledWith("gone.pdf");
  expect(onClose).not.toHaveBeenCalled();

  type("kept.pdf");
  submit();
  await vi.waitFor(() => expect(onClose).toHaveBeenCalled());
});
