// What a screen that this version does not have yet shows: an honest sentence instead of a
// screen that pretends. Each such screen is one line in screens.ts.
import type { ComponentType } from "react";
import { EmptyState } from "../../ui";

export function ScreenNotReady({ name }: { name: string }) {
  return (
    <div className="flex min-h-full items-center justify-center">
      <EmptyState title={name} message={`${name} is not available in this version yet.`} />
    </div>
  );
}

/** A screen component for the lazy screen table. */
export function screenNotReady(name: string): ComponentType {
  const Screen = () => <ScreenNotReady name={name} />;
  Screen.displayName = `ScreenNotReady(${name})`;
  return Screen;
}
