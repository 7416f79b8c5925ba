// What a tool card can ask of the screen around it. The transcript's owner provides these (the
// document preview pane opens a Vault item); without a provider the cards show the item without
// offering to open it.
import { createContext, useContext } from "react";

export interface ToolActions {
  /** Show a Vault item the call wrote or read. */
  onOpenItem?: (itemId: string) => void;
}

const ToolActionsContext = createContext<ToolActions>({});

export const ToolActionsProvider = ToolActionsContext.Provider;

export const useToolActions = (): ToolActions => useContext(ToolActionsContext);
