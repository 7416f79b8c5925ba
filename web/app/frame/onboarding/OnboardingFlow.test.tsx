import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json, jwt } from "../../../platform/testing/fakeFetch";
import * as analytics from "../../../telemetry/analytics";
import { resetVaultAccessToken } from "../../../platform/http/accessToken";
import { initialAppState, useAppStore } from "../../../navigation/appStore";
import { ProfileContext, type ProfileContextValue } from "../../../account/profiles/profileContext";
import { reportAssistantTurnFinished } from "./assistantSignals";
import { OnboardingFlow } from "./OnboardingFlow";

const workflow = { id: "wf 1", label: "Invoice filing", editable: true, is_system: false, next_run: { label: "Monday 9:00" } };
const systemWorkflow = { id: "sys", label: "Digest", editable: true, is_system: true };
const successRun = { id: "r2", status: "success", run_summary: [{ key: "n", label: "Invoices filed", value: 3 }] };

function setup({ succeeded = true, completeFails = false } = {}) {
  let runs = succeeded ? [{ id: "r1", status: "failed" }, successRun] : [{ id: "r1", status: "failed" }];
  const service = fakeFetch((call) => {
    const url = new URL(call.url);
    if (url.pathname === "/api/auth/vault-token") return json({ token: jwt({ profile: "p1", exp: Date.now() / 1000 + 900 }) });
    if (url.pathname === "/v1/agent/workflows") return json({ success: true, data: [systemWorkflow, workflow] });
    if (url.pathname === "/v1/agent/workflows/wf%201/runs") return json({ success: true, data: { runs, next_cursor: null } });
    if (url.pathname === "/v1/agent/workflows/sys/runs") return json({ success: true, data: { runs: [successRun] } });
    return json({}, 404);
  });
  const track = vi.spyOn(analytics, "track").mockImplementation(() => undefined);
  const completeOnboarding = vi.fn(async () => {
    if (completeFails) throw new Error("Failed to complete onboarding");
  });
  const onLeave = vi.fn();
  const profiles = { completeOnboarding } as unknown as ProfileContextValue;
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <ProfileContext.Provider value={profiles}>
        <OnboardingFlow profileId="p1" onLeave={onLeave} />
      </ProfileContext.Provider>
    </QueryClientProvider>,
  );
  const steps = () => track.mock.calls.filter(([event]) => event === "onboarding_step_reached").map(([, props]) => props?.step);
  return { service, completeOnboarding, onLeave, steps, succeed: () => (runs = [successRun]) };
}

beforeEach(() => {
  resetVaultAccessToken();
  useAppStore.setState({ ...initialAppState, appView: "tasks" });
});
afterEach(cleanup);

describe("OnboardingFlow", () => {
  it("celebrates the first job of the user's own workflow, after a pause, and leaves through Open Velto", async () => {
    const { completeOnboarding, onLeave, steps, service } = setup();
    await screen.findByRole("button", { name: "Open Velto" });
    expect(completeOnboarding).toHaveBeenCalledWith("p1");
    expect(steps()).toEqual(["started", "first_job_done"]);
    // The service's own workflow is never asked for its runs.
    expect(service.callsTo("/v1/agent/workflows/sys/runs")).toHaveLength(0);
    expect(screen.queryByRole("dialog", { name: "Your first job is done" })).toBeNull();

    const card = await screen.findByRole("dialog", { name: "Your first job is done" }, { timeout: 4_000 });
    expect(card.textContent).toContain("Invoices filed 3. Next run: Monday 9:00");
    fireEvent.click(screen.getByRole("button", { name: "Back to the chat" }));
    expect(screen.queryByRole("dialog", { name: "Your first job is done" })).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Open Velto" }));
    expect(onLeave).toHaveBeenCalledWith(true);
    expect(steps()).toEqual(["started", "first_job_done", "finished"]);
  });

  it("looks for the first job again each time the assistant finishes a turn", async () => {
    const { service, succeed, completeOnboarding } = setup({ succeeded: false });
    await waitFor(() => expect(service.callsTo("/v1/agent/workflows/wf%201/runs")).toHaveLength(1));
    expect(screen.getByRole("button", { name: "Skip for now" })).toBeTruthy();
    expect(completeOnboarding).not.toHaveBeenCalled();

    succeed();
    act(() => reportAssistantTurnFinished());
    await screen.findByRole("button", { name: "Open Velto" });
    expect(completeOnboarding).toHaveBeenCalledTimes(1);
  });

  it("Skip for now marks the profile complete, goes home and leaves", async () => {
    const { completeOnboarding, onLeave, steps } = setup({ succeeded: false });
    fireEvent.click(screen.getByRole("button", { name: "Skip for now" }));
    await waitFor(() => expect(onLeave).toHaveBeenCalledWith(false));
    expect(completeOnboarding).toHaveBeenCalledWith("p1");
    expect(steps()).toEqual(["started", "skipped"]);
    expect(useAppStore.getState().appView).toBe("home");
  });

  it("stays when skipping cannot be saved, so the user can try again", async () => {
    const { onLeave } = setup({ succeeded: false, completeFails: true });
    fireEvent.click(screen.getByRole("button", { name: "Skip for now" }));
    await waitFor(() => expect((screen.getByRole("button", { name: "Skip for now" }) as HTMLButtonElement).disabled).toBe(false));
    expect(onLeave).not.toHaveBeenCalled();
    expect(useAppStore.getState().appView).toBe("tasks");
  });
});
