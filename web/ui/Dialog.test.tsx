import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AlertDialog } from "./AlertDialog";
import { Button } from "./Button";
import { Dialog } from "./Dialog";
import { setFailureReporter } from "./failureReporter";
import { TextField } from "./TextField";

afterEach(cleanup);

describe("Dialog", () => {
  function RenameDialog() {
    return (
      <Dialog trigger={<Button>Rename</Button>} title="Rename file" description="Pick a new name.">
        <TextField label="Name" />
      </Dialog>
    );
  }

  it("names itself, keeps focus inside, closes on Esc and gives focus back", async () => {
    const user = userEvent.setup();
    render(<RenameDialog />);
    const trigger = screen.getByRole("button", { name: "Rename" });
    await user.click(trigger);

    const dialog = screen.getByRole("dialog", { name: "Rename file" });
    expect(document.getElementById(dialog.getAttribute("aria-describedby")!)?.textContent).toBe("Pick a new name.");
    expect(document.activeElement).toBe(screen.getByLabelText("Name"));

    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Close" }));
    await user.tab();
    expect(dialog.contains(document.activeElement)).toBe(true);

    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(document.activeElement).toBe(trigger);
  });

  it("closes with its close button", async () => {
    const user = userEvent.setup();
    const onOpenChange = vi.fn();
    render(<Dialog open onOpenChange={onOpenChange} title="Details" />);
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});

describe("AlertDialog", () => {
  function deferred() {
    let settle!: { resolve(): void; reject(error: unknown): void };
    const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
    return { promise, ...settle };
  }

  function DeleteDialog({ onConfirm }: { onConfirm(): Promise<void> }) {
    return (
      <AlertDialog
        trigger={<Button variant="destructive">Delete</Button>}
        title="Delete this note?"
        description="It is removed from your Vault for good."
        confirmLabel="Delete"
        busyLabel="Deleting…"
        destructive
        failureMessage="Could not delete the note."
        onConfirm={onConfirm}
      />
    );
  }

  it("stays open and busy while the action runs, then closes", async () => {
    const user = userEvent.setup();
    const action = deferred();
    render(<DeleteDialog onConfirm={() => action.promise} />);
    await user.click(screen.getByRole("button", { name: "Delete" }));
    const dialog = screen.getByRole("alertdialog", { name: "Delete this note?" });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));

    await user.click(screen.getByRole("button", { name: "Delete" }));
    expect(screen.getByRole("status").textContent).toBe("Deleting…");
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveProperty("disabled", true);
    await user.keyboard("{Escape}");
    expect(dialog.isConnected).toBe(true);

    await act(async () => action.resolve());
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
  });

  it("stays open and says why when the action fails", async () => {
    const user = userEvent.setup();
    const reported = vi.fn();
    setFailureReporter(reported);
    const onConfirm = vi.fn().mockRejectedValueOnce(new Error("request failed (HTTP 500)")).mockResolvedValueOnce(undefined);
    render(<DeleteDialog onConfirm={onConfirm} />);
    await user.click(screen.getByRole("button", { name: "Delete" }));
    await user.click(screen.getByRole("button", { name: "Delete" }));

    await waitFor(() => expect(reported).toHaveBeenCalledOnce());
    expect(reported).toHaveBeenCalledWith(new Error("request failed (HTTP 500)"), "Could not delete the note.");
    const confirm = screen.getByRole("button", { name: "Delete" });
    expect(confirm).toHaveProperty("disabled", false);

    await user.click(confirm);
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(onConfirm).toHaveBeenCalledTimes(2);
  });
});
