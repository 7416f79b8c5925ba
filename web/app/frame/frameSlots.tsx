// Places in the frame that other areas fill: the live-connection banner (the chat), the
// desktop update prompt (updates) and the floating voice button (voice). The frame decides
// where and when a slot shows; the area decides what is in it. An empty slot renders nothing.
import { useSyncExternalStore, type ComponentType } from "react";

export type FrameSlotName = "connection-banner" | "update-prompt" | "voice-button";

const filled = new Map<FrameSlotName, ComponentType>();
const listeners = new Set<() => void>();

function changed(): void {
  for (const listener of listeners) listener();
}

/** Puts `component` into `slot`; the returned function takes it out again. */
export function fillFrameSlot(slot: FrameSlotName, component: ComponentType): () => void {
  filled.set(slot, component);
  changed();
  return () => {
    if (filled.get(slot) !== component) return;
    filled.delete(slot);
    changed();
  };
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function FrameSlot({ name }: { name: FrameSlotName }) {
  const Content = useSyncExternalStore(subscribe, () => filled.get(name) ?? null);
  return Content ? <Content /> : null;
}
