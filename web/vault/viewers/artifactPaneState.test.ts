import { describe, expect, it } from "vitest";
import type { ArtifactSource } from "../types";
import {
  artifactPaneReducer,
  draggedPaneWidth,
  initialArtifactPaneState,
  initialPaneWidth,
  showsUpdatedBadge,
  sourceKey,
  type ArtifactPaneAction,
  type ArtifactPaneState,
} from "./artifactPaneState";

const report: ArtifactSource = { type: "vault", itemId: "01HZREPORT" };
const chart: ArtifactSource = { type: "vault", itemId: "01HZCHART" };
const deliverable: ArtifactSource = { type: "external", key: "tok-1", title: "summary.pdf", fetchBytes: async () => new Blob() };

const show = (source: ArtifactSource): ArtifactPaneAction => ({ type: "show", source });
const produced = (source: ArtifactSource): ArtifactPaneAction => ({ type: "produced", source });
const close: ArtifactPaneAction = { type: "close" };

function run(actions: ArtifactPaneAction[]): ArtifactPaneState {
  return actions.reduce(artifactPaneReducer, initialArtifactPaneState);
}

/** What the user sees: the source's key, its revision and whether the pane is open. */
function seen(state: ArtifactPaneState): string {
  return `${state.source ? sourceKey(state.source) : "none"}#${state.revision} ${state.open ? "open" : "closed"}`;
}

describe("artifactPaneReducer", () => {
  it.each<[string, ArtifactPaneAction[], string]>([
    ["nothing happened yet", [], "none#0 closed"],
    ["show opens at revision 0", [show(report)], "vault:01HZREPORT#0 open"],
    ["each produced of the shown source counts up", [produced(report), produced(report), produced(report)], "vault:01HZREPORT#2 open"],
    ["showing the shown source keeps its revision", [produced(report), produced(report), show(report)], "vault:01HZREPORT#1 open"],
    ["another source starts again at 0", [produced(report), produced(report), produced(chart)], "vault:01HZCHART#0 open"],
    ["showing another source starts again at 0", [produced(report), produced(report), show(chart)], "vault:01HZCHART#0 open"],
    ["an outside source is keyed by its key", [produced(deliverable), produced(deliverable)], "external:tok-1#1 open"],
    ["close keeps the source and revision", [produced(report), produced(report), close], "vault:01HZREPORT#1 closed"],
    ["a newer revision after close opens again", [produced(report), produced(report), produced(report), close, produced(report)], "vault:01HZREPORT#3 open"],
    ["show reopens what was closed, at the same revision", [produced(report), produced(report), close, show(report)], "vault:01HZREPORT#1 open"],
    ["close with nothing shown stays closed", [close], "none#0 closed"],
  ])("%s", (_case, actions, expected) => {
    expect(seen(run(actions))).toBe(expected);
  });

  it("remembers the closed source and revision until the user shows something", () => {
    const closedAtTwo = run([produced(report), produced(report), produced(report), close]);
    expect(closedAtTwo.dismissed).toBe("vault:01HZREPORT#2");
    // What the agent writes meanwhile does not clear it.
    const later = [produced(chart), produced(report)].reduce(artifactPaneReducer, closedAtTwo);
    expect(seen(later)).toBe("vault:01HZREPORT#0 open");
    expect(later.dismissed).toBe("vault:01HZREPORT#2");
    expect(artifactPaneReducer(later, show(chart)).dismissed).toBeNull();
  });

  it("stays closed for exactly the dismissed source and revision", () => {
    const dismissedAtTwo: ArtifactPaneState = { source: report, revision: 1, open: false, dismissed: "vault:01HZREPORT#2" };
    const atTwo = artifactPaneReducer(dismissedAtTwo, produced(report));
    expect(seen(atTwo)).toBe("vault:01HZREPORT#2 closed");
    expect(seen(artifactPaneReducer(atTwo, produced(report)))).toBe("vault:01HZREPORT#3 open");
    // A pane that is open (showing an earlier revision) is not closed by it either.
    expect(seen(artifactPaneReducer({ ...dismissedAtTwo, open: true }, produced(report)))).toBe("vault:01HZREPORT#2 open");
    // The same revision number of another source is not what the user closed.
    expect(seen(artifactPaneReducer({ ...dismissedAtTwo, source: chart }, produced(chart)))).toBe("vault:01HZCHART#2 open");
  });
});

describe("pane width", () => {
  it.each<[string | null, number]>([
    [null, 544],
    ["", 544],
    ["wide", 544],
    ["200", 544],
    ["379.5", 544],
    ["380", 380],
    ["720", 720],
    ["Infinity", 544],
  ])("stored %j starts at %s", (stored, width) => {
    expect(initialPaneWidth(stored)).toBe(width);
  });

  it.each([
    // window width, pointer x, width
    [1400, 800, 600],
    [1400, 1200, 380],
    [1400, 1399, 380],
    [1400, 100, 868],
    [1400, -50, 868],
    [1401, 700.4, 701],
    [1024, 0, 635],
  ])("in a %s px window a pointer at %s gives %s", (windowWidth, pointerX, width) => {
    expect(draggedPaneWidth(windowWidth, pointerX)).toBe(width);
  });
});

it.each([
  [0, false],
  [1, true],
  [7, true],
])("revision %s shows the Updated badge: %s", (revision, shown) => {
  expect(showsUpdatedBadge(revision)).toBe(shown);
});
