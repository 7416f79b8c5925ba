import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { track } from "../../telemetry/analytics";
import { deferred, fakeFetch } from "../../platform/testing/fakeFetch";
import { uploadVaultFileReturningItem } from "../../vault";
import { ArtifactPaneContext, NO_ARTIFACT_PANE, type ArtifactPaneValue } from "../../vault/viewers/artifactPaneContext";
import { DeliverableTile } from "./DeliverableTile";

vi.mock("../../vault", async (original) => ({ ...(await original<object>()), uploadVaultFileReturningItem: vi.fn() }));
vi.mock("../../telemetry/analytics", () => ({ track: vi.fn() }));

afterEach(cleanup);

const READY = "aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc";
const URL_READY = `https://api.example/api/agent/deliverables/download?token=${READY}`;

let saved: Array<{ name: string; text: Promise<string> }>;
beforeEach(() => {
  saved = [];
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    saved.push({ name: "", text: (blob as Blob).text() });
    return "blob:saved";
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    saved[saved.length - 1].name = this.download;
  });
  vi.mocked(uploadVaultFileReturningItem).mockReset();
  vi.mocked(track).mockReset();
});

function renderTile(url = URL_READY, label = "Download report.pdf") {
  const queryClient = new QueryClient();
  const invalidate = vi.spyOn(queryClient, "invalidateQueries");
  const profiles = { activeProfileId: "p1" } as ProfileContextValue;
  render(
    <QueryClientProvider client={queryClient}>
      <ProfileContext.Provider value={profiles}>
        <DeliverableTile url={url} label={label} />
      </ProfileContext.Provider>
    </QueryClientProvider>,
  );
  return { invalidate };
}

describe("DeliverableTile", () => {
  it("names the file after the label and downloads it under that name", async () => {
    const user = userEvent.setup();
    fakeFetch(() => new Response("%PDF-1.7"));
    renderTile();
    expect(screen.getByText("report.pdf")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Download" }));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(saved[0].name).toBe("report.pdf");
    expect(await saved[0].text).toBe("%PDF-1.7");
  });

  it.each([
    [410, "This download link has expired. Ask the agent to generate a new one."],
    [401, "Download link is invalid or expired. Ask the agent to generate a new one."],
    [503, "Download failed (503)."],
  ])("reports status %d as %j", async (status, message) => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    fakeFetch(() => new Response("", { status }));
    renderTile();
    await user.click(screen.getByRole("button", { name: "Download" }));
    await waitFor(() => expect(error).toHaveBeenCalledWith(message, expect.anything()));
    expect(saved).toHaveLength(0);
  });

  it("saves the file to the Vault with the reply's type, refreshes the Vault and says so", async () => {
    const user = userEvent.setup();
    const success = vi.spyOn(toast, "success");
    fakeFetch(() => new Response("a,b\n1,2", { headers: { "Content-Type": "text/csv" } }));
    const upload = deferred<{ id: string; name: string; kind: string }>();
    vi.mocked(uploadVaultFileReturningItem).mockReturnValue(upload.promise as never);
    const { invalidate } = renderTile(URL_READY, "data.csv");

    await user.click(screen.getByRole("button", { name: "Save to your files" }));
    await waitFor(() => expect(uploadVaultFileReturningItem).toHaveBeenCalled());
    // While one action runs neither can start again.
    expect(screen.getByRole("button", { name: "Download" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: /Save to your files/ }).hasAttribute("disabled")).toBe(true);
    const file = vi.mocked(uploadVaultFileReturningItem).mock.calls[0][0];
    expect([file.name, file.type, await file.text()]).toEqual(["data.csv", "text/csv", "a,b\n1,2"]);

    upload.resolve({ id: "01HZX3K4M5N6P7Q8R9S0T1V2W3", name: "data.csv", kind: "file" });
    await waitFor(() => expect(success).toHaveBeenCalledWith("Saved to your files", expect.anything()));
    expect(track).toHaveBeenCalledWith("deliverable_saved");
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["vault", "p1"] });
    expect(screen.getByRole("button", { name: "Save to your files" }).hasAttribute("disabled")).toBe(false);
  });

  it("reports a failed save with the fallback sentence", async () => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    fakeFetch(() => new Response("x"));
    vi.mocked(uploadVaultFileReturningItem).mockRejectedValue(new Error(""));
    renderTile();
    await user.click(screen.getByRole("button", { name: "Save to your files" }));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Could not save to your files", expect.anything()));
    expect(track).not.toHaveBeenCalled();
  });

  it("keeps both buttons disabled while the token is not ready", () => {
    renderTile("https://api.example/api/agent/deliverables/download?token=eyJhbGc");
    expect(screen.getByRole("button", { name: "Download" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: "Save to your files" }).hasAttribute("disabled")).toBe(true);
  });

  it("opens in the document preview pane by its name where the pane is available, fetching the link's bytes", async () => {
    const { calls } = fakeFetch(() => new Response("a,b\n1,2\n", { headers: { "Content-Type": "text/csv" } }));
    const pane: ArtifactPaneValue = { ...NO_ARTIFACT_PANE, available: true, show: vi.fn() };
    render(
      <ArtifactPaneContext.Provider value={pane}>
        <DeliverableTile url={`${URL_READY}&extra=1`} label="Download export.csv" />
      </ArtifactPaneContext.Provider>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Preview export.csv" }));
    const source = vi.mocked(pane.show).mock.calls[0][0];
    expect(source).toMatchObject({ type: "external", title: "export.csv", key: URL_READY });
    if (source.type !== "external") throw new Error("not an outside source");
    expect(await (await source.fetchBytes()).text()).toBe("a,b\n1,2\n");
    expect(calls.map((call) => call.url)).toEqual([URL_READY]);
  });

  it("offers no preview without the pane", () => {
    renderTile();
    expect(screen.queryByRole("button", { name: /^Preview/ })).toBeNull();
  });
});
