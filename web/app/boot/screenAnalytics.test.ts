import { afterEach, expect, it, vi } from "vitest";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { startScreenAnalytics } from "./screenAnalytics";

const recorded = vi.hoisted(() => [] as string[]);
vi.mock("../../telemetry/analytics", () => ({
  track: (event: string, properties: { screen: string }) => recorded.push(`${event} ${properties.screen}`),
  trackScreen: (screen: string) => recorded.push(`pageview ${screen}`),
}));

afterEach(() => {
  recorded.length = 0;
  useAppStore.setState(initialAppState);
});

it("records the first screen, then each new screen once, not selections or overlays", () => {
  useAppStore.getState().navigate("tasks");
  const stop = startScreenAnalytics();
  const app = useAppStore.getState();
  app.navigateToTask("t1");
  app.setNavDrawerOpen(true);
  app.navigate("vault");
  app.navigate("vault");
  app.navigateToAccount("gmail");
  stop();
  app.navigate("home");

  expect(recorded).toEqual([
    "pageview tasks",
    "screen_viewed vault",
    "pageview vault",
    "screen_viewed integrations",
    "pageview integrations",
  ]);
});
