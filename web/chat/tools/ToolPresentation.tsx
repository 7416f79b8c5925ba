// What the screen around the transcript tells the tool presentation: whether the user is in
// first-run onboarding, where the agent's set-up calls are kept out of sight. Without a provider
// every call is listed.
import { createContext, useContext } from "react";
import type { ToolEntry } from "../types";
import { toolLabel } from "./toolLabel";

export interface ToolPresentation {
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
