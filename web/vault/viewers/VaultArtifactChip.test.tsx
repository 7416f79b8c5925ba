import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setViewport } from "../../ui/testing/viewport";
import { readItem, readItemContent } from "../itemRequests";
import type { VaultItemRecord } from "../types";
import { ArtifactPaneProvider } from "./ArtifactPaneProvider";
import { useArtifactPane, type ArtifactPaneValue } from "./artifactPaneContext";
import { fileTileLabel } from "./FileTile";
import { VaultArtifactChip } from "./VaultArtifactChip";
import { VaultItemName } from "./VaultItemName";
import { VaultSourceLink } from "./VaultSourceLink";

vi.mock("sonner", () => ({ toast: { error: vi.fn() } }));
vi.mock("../itemRequests", () => ({ readItem: vi.fn(), readItemContent: vi.fn() }));

const budget: VaultItemRecord = { id: "01BUDGET", name: "budget.csv", kind: "file", updated_at: "" };

let pane: ArtifactPaneValue;
function Capture() {
  pane = useArtifactPane();
  return null;
}

function renderWith(ui: ReactNode, { withPane = true } = {}) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const body = withPane ? (
    <ArtifactPaneProvider>
      <Capture />
      {ui}
    </ArtifactPaneProvider>
  ) : (
    ui
  );
  return render(<QueryClientProvider client={client}>{body}</QueryClientProvider>);
}

const card = () => document.querySelector("[data-vault-item]") as HTMLElement;
const ringed = () => card().dataset.selected === "true";

beforeEach(() => {
  setViewport(1280);
  vi.mocked(readItem).mockResolvedValue(budget);
  vi.mocked(readItemContent).mockResolvedValue(new Blob(["Item,Amount\nRent,1200\n"], { type: "text/csv" }));
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("the file tile", () => {
  it.each([
    ["report.pdf", { text: "PDF", emphasised: true }],
    ["Budget.XLSX", { text: "XLSX", emphasised: true }],
    ["deck.pptx", { text: "PPTX", emphasised: true }],
    ["photo.jpeg", { text: "JPEG", emphasised: false }],
    ["notes.markdown", { text: "MARK", emphasised: false }],
    ["backup.tar.gz", { text: "GZ", emphasised: false }],
    ["README", null],
    ["report.", null],
    [".env", null],
  ])("labels %s", (name, label) => {
    expect(fileTileLabel(name)).toEqual(label);
  });
});

describe("VaultArtifactChip", () => {
  it("names the file from the item's read, else the name it was given, else File", async () => {
    renderWith(<VaultArtifactChip itemId={budget.id} name="draft.csv" />);
    expect(screen.getByRole("button", { name: "Preview draft.csv" })).toBeTruthy();
    expect(await screen.findByRole("button", { name: "Preview budget.csv" })).toBeTruthy();
    cleanup();

    vi.mocked(readItem).mockRejectedValue(new Error("gone"));
    renderWith(<VaultArtifactChip itemId="01GONE" />);
    await waitFor(() => expect(readItem).toHaveBeenCalledWith("01GONE"));
    expect(screen.getByRole("button", { name: "Preview File" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Download File" })).toBeTruthy();
  });

  it("reads an item once for every card that shows it", async () => {
    renderWith(
      <>
        <VaultArtifactChip itemId={budget.id} />
        <VaultArtifactChip itemId={budget.id} />
        <VaultItemName itemId={budget.id} />
      </>,
    );
    await screen.findAllByRole("button", { name: "Preview budget.csv" });
    expect(readItem).toHaveBeenCalledTimes(1);
  });

  it("opens its item in the pane where there is one, and is ringed while the pane shows it", async () => {
    renderWith(<VaultArtifactChip itemId={budget.id} />);
    fireEvent.click(await screen.findByRole("button", { name: "Preview budget.csv" }));
    expect(pane.source).toEqual({ type: "vault", itemId: budget.id });
    expect(pane.open).toBe(true);
    expect(ringed()).toBe(true);
    act(() => pane.close());
    expect(ringed()).toBe(false);
    act(() => pane.show({ type: "vault", itemId: "01OTHER" }));
    expect(ringed()).toBe(false);
  });

  it.each([
    ["a narrow window", { width: 900, withPane: true }],
    ["a screen without a pane", { width: 1280, withPane: false }],
  ])("opens the full-screen viewer with just its item on %s", async (_, { width, withPane }) => {
    setViewport(width);
    renderWith(<VaultArtifactChip itemId={budget.id} />, { withPane });
    fireEvent.click(await screen.findByRole("button", { name: "Preview budget.csv" }));
    const viewer = await screen.findByRole("dialog", { name: "Viewing budget.csv" });
    expect(await screen.findByRole("cell", { name: "Rent" })).toBeTruthy();
    expect(viewer.textContent).toContain("1 of 1");
  });

  it("leads with a check box when it can be selected, and is ringed while selected", async () => {
    const onSelectedChange = vi.fn();
    const { rerender } = renderWith(<VaultArtifactChip itemId={budget.id} onSelectedChange={onSelectedChange} />);
    const box = await screen.findByRole("checkbox", { name: "Select budget.csv" });
    expect(ringed()).toBe(false);
    fireEvent.click(box);
    expect(onSelectedChange).toHaveBeenCalledWith(true);
    rerender(
      <QueryClientProvider client={new QueryClient()}>
        <VaultArtifactChip itemId={budget.id} name="budget.csv" selected onSelectedChange={onSelectedChange} />
      </QueryClientProvider>,
    );
    expect(ringed()).toBe(true);
    expect(screen.getByRole("checkbox", { name: "Select budget.csv" }).getAttribute("aria-checked")).toBe("true");
  });

  it("has no check box without a selection callback", async () => {
    renderWith(<VaultArtifactChip itemId={budget.id} />);
    await screen.findByRole("button", { name: "Preview budget.csv" });
    expect(screen.queryByRole("checkbox")).toBeNull();
  });

  it("downloads the item's content under its name", async () => {
    const saved: Array<{ name: string; href: string }> = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      saved.push({ name: this.download, href: this.href });
    });
    renderWith(<VaultArtifactChip itemId={budget.id} />);
    fireEvent.click(await screen.findByRole("button", { name: "Download budget.csv" }));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(readItemContent).toHaveBeenCalledWith(budget.id);
    expect(saved[0].name).toBe("budget.csv");
    expect(saved[0].href).toMatch(/^blob:/);
    click.mockRestore();
  });

  it("says Could not download file when the content cannot be read, and can be pressed again", async () => {
    vi.mocked(readItemContent).mockRejectedValue(new Error(""));
    renderWith(<VaultArtifactChip itemId={budget.id} />);
    const download = await screen.findByRole("button", { name: "Download budget.csv" });
    fireEvent.click(download);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Could not download file", expect.anything()));
    await waitFor(() => expect(download.hasAttribute("disabled")).toBe(false));
  });
});

describe("VaultItemName and VaultSourceLink", () => {
  it("says the file until the item's name is known", async () => {
    let answer: (record: VaultItemRecord) => void = () => undefined;
    vi.mocked(readItem).mockReturnValue(new Promise((resolve) => (answer = resolve)));
    renderWith(<VaultItemName itemId={budget.id} />);
    expect(card().textContent).toBe("the file");
    answer(budget);
    await waitFor(() => expect(card().textContent).toBe("budget.csv"));
  });

  it("shows the item's name on a button that opens it, File until then", async () => {
    let answer: (record: VaultItemRecord) => void = () => undefined;
    vi.mocked(readItem).mockReturnValue(new Promise((resolve) => (answer = resolve)));
    renderWith(<VaultSourceLink itemId={budget.id} />);
    expect(screen.getByRole("button", { name: "File" })).toBeTruthy();
    answer(budget);
    fireEvent.click(await screen.findByRole("button", { name: "budget.csv" }));
    expect(pane.source).toEqual({ type: "vault", itemId: budget.id });
  });
});
