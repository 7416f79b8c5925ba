// What the screen around the transcript tells the tool presentation: how to open a Vault item a
// card shows (the document preview pane, wired by the screen's owner), and whether the user is
// in first-run onboarding, where the agent's set-up calls are kept out of sight. Without a
// provider cards show items without offering to open them, and every call is listed.
import { createContext, useContext } from "react";
import type { ToolEntry } from "../types";
import { toolLabel } from "./toolLabel";

export interface ToolPresentation {
  /** Show a Vault item the call wrote or read. */
  onOpenItem?: (itemId: string) => void;
  onboarding?: boolean;
}

const ToolPresentationContext = createContext<ToolPresentation>({});

export const ToolPresentationProvider = ToolPresentationContext.Provider;

export const useToolPresentation = (): ToolPresentation => useContext(ToolPresentationContext);

/** A call's label as the surroundings want it read; `withSummary` false leaves out the short result. */
export function useToolLabel(): (entry: ToolEntry, withSummary?: boolean) => string {
  const { onboarding } = useToolPresentation();
  return (entry, withSummary = true) => toolLabel(withSummary ? entry : { ...entry, summary: undefined }, { onboarding });
}
