import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { PasswordField } from "./PasswordField";
import { Textarea } from "./Textarea";
import { TextField } from "./TextField";

afterEach(cleanup);

/** The texts a screen reader reads after the field's name, in order. */
function description(control: HTMLElement): string[] {
  const ids = control.getAttribute("aria-describedby")?.split(" ") ?? [];
  return ids.map((id) => document.getElementById(id)?.textContent ?? `<missing #${id}>`);
}

const FIELDS = [
  ["TextField", (props: { hint?: string; error?: string }) => <TextField label="E-mail" {...props} />],
  ["PasswordField", (props: { hint?: string; error?: string }) => <PasswordField label="E-mail" {...props} />],
  ["Textarea", (props: { hint?: string; error?: string }) => <Textarea label="E-mail" {...props} />],
] as const;

describe.each(FIELDS)("%s", (_, Field) => {
  it.each([
    [{}, [], null],
    [{ hint: "We never share it." }, ["We never share it."], null],
    [{ error: "Enter a valid e-mail address." }, ["Enter a valid e-mail address."], "true"],
    [{ hint: "We never share it.", error: "Enter a valid e-mail address." }, ["We never share it.", "Enter a valid e-mail address."], "true"],
  ])("with %j is described by %j and aria-invalid=%s", (props, texts, invalid) => {
    render(<Field {...props} />);
    const control = screen.getByLabelText("E-mail");
    expect(description(control)).toEqual(texts);
    expect(control.getAttribute("aria-invalid")).toBe(invalid);
  });
});

describe("TextField", () => {
  it("keeps a description the caller wired itself", () => {
    render(
      <>
        <p id="rules">At least 8 characters.</p>
        <TextField label="Name" aria-describedby="rules" error="Too short." />
      </>,
    );
    expect(description(screen.getByLabelText("Name"))).toEqual(["At least 8 characters.", "Too short."]);
  });

  it("gives two fields on one screen separate descriptions", () => {
    render(
      <>
        <TextField label="First" error="First is wrong." />
        <TextField label="Second" error="Second is wrong." />
      </>,
    );
    expect(description(screen.getByLabelText("First"))).toEqual(["First is wrong."]);
    expect(description(screen.getByLabelText("Second"))).toEqual(["Second is wrong."]);
  });
});

describe("PasswordField", () => {
  it("shows and hides what was typed", async () => {
    render(<PasswordField label="Password" />);
    const input = screen.getByLabelText("Password");
    await userEvent.type(input, "hunter22");
    expect(input.getAttribute("type")).toBe("password");
    await userEvent.click(screen.getByRole("button", { name: "Show password" }));
    expect(input.getAttribute("type")).toBe("text");
    await userEvent.click(screen.getByRole("button", { name: "Hide password" }));
    expect(input.getAttribute("type")).toBe("password");
    expect((input as HTMLInputElement).value).toBe("hunter22");
  });
});
