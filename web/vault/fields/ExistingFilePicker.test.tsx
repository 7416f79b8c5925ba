// @vitest-environment happy-dom
// The "Choose existing file" picker against a fake service: chosen files come first, the
// arrows go round the ends, Enter chooses the highlighted file, and typing asks the service
// once the user pauses.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import { ExistingFilePicker } from "./ExistingFilePicker";

const record = (id: string) => ({ id, name: `${id}.pdf`, kind: "file", updated_at: "2026-01-01T00:00:00Z" });

let searches: string[];
beforeEach(() => {
  resetVaultAccessToken();
  searches = [];
  fakeFetch((call) => {
    const url = new URL(call.url);
    if (url.pathname === "/api/auth/vault-token") return json({ token: jwt({ exp: 4_102_444_800 }) });
    const search = url.searchParams.get("search") ?? "";
    searches.push(search);
    const ids = search ? ["b"] : ["a", "b", "c"];
    return json({ success: true, data: { items: ids.map(record), total_pages: 1 } });
  });
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function open(chosen: string[]) {
  const onChoose = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ProfileContext.Provider value={{ activeProfileId: "p1" } as ProfileContextValue}>
        <ExistingFilePicker chosen={chosen} onChoose={onChoose} onClose={() => undefined} />
      </ProfileContext.Provider>
    </QueryClientProvider>,
  );
  return onChoose;
}

const names = () => screen.getAllByRole("option").map((option) => option.textContent);
const box = () => screen.getByRole("searchbox", { name: "Search your saved files" });

it("lists chosen files first, goes round the ends with the arrows, and chooses with Enter", async () => {
  const onChoose = open(["c"]);
  await screen.findByText("a.pdf");
  expect(names()).toEqual(["c.pdf", "a.pdf", "b.pdf"]);
  expect(screen.getAllByRole("option").map((option) => within(option).queryByLabelText("Chosen") !== null)).toEqual([true, false, false]);
  fireEvent.keyDown(box(), { key: "ArrowUp" });
  fireEvent.keyDown(box(), { key: "Enter" });
  expect(onChoose).toHaveBeenLastCalledWith(expect.objectContaining({ id: "b" }));
  fireEvent.keyDown(box(), { key: "ArrowDown" });
  fireEvent.keyDown(box(), { key: "Enter" });
  expect(onChoose).toHaveBeenLastCalledWith(expect.objectContaining({ id: "c" }));
});

it("asks the service once typing pauses, not for every letter", async () => {
  open([]);
  await screen.findByText("a.pdf");
  vi.useFakeTimers({ shouldAdvanceTime: true });
  fireEvent.change(box(), { target: { value: "b" } });
  fireEvent.change(box(), { target: { value: "bu" } });
  fireEvent.change(box(), { target: { value: "b" } });
  await act(() => vi.advanceTimersByTimeAsync(200));
  await screen.findByText("b.pdf");
  await vi.waitFor(() => expect(names()).toEqual(["b.pdf"]));
  expect(searches).toEqual(["", "b"]);
});
