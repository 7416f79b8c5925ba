import { describe, expect, it } from "vitest";
import { isCloseSwipe, isEdgeSwipe } from "./drawerSwipe";

describe("drawer swipes", () => {
  it.each([
    { name: "a long leftward swipe", start: { x: 200, y: 300 }, end: { x: 140, y: 310 }, close: true },
    { name: "too short", start: { x: 200, y: 300 }, end: { x: 150, y: 300 }, close: false },
    { name: "mostly vertical (scrolling)", start: { x: 200, y: 300 }, end: { x: 130, y: 380 }, close: false },
    { name: "rightward", start: { x: 100, y: 300 }, end: { x: 200, y: 300 }, close: false },
  ])("closing: $name → $close", ({ start, end, close }) => {
    expect(isCloseSwipe(start, end)).toBe(close);
  });

  it.each([
    { name: "from the edge, far and sideways", start: { x: 10, y: 300 }, end: { x: 80, y: 320 }, edge: true },
    { name: "starting 24 px in", start: { x: 24, y: 300 }, end: { x: 90, y: 300 }, edge: true },
    { name: "starting further in", start: { x: 25, y: 300 }, end: { x: 120, y: 300 }, edge: false },
    { name: "too short", start: { x: 5, y: 300 }, end: { x: 55, y: 300 }, edge: false },
    { name: "mostly vertical", start: { x: 5, y: 300 }, end: { x: 70, y: 400 }, edge: false },
    { name: "leftward", start: { x: 20, y: 300 }, end: { x: 0, y: 300 }, edge: false },
  ])("edge: $name → $edge", ({ start, end, edge }) => {
    expect(isEdgeSwipe(start, end)).toBe(edge);
  });
});
