// What the document preview pane offers to the chat and the file cards. Outside its provider
// (screens without a pane) the pane is simply not available, and cards open the full-screen
// viewer instead.
import { createContext, useContext } from "react";
import type { ArtifactSource } from "../types";

export interface ArtifactPaneValue {
  /** True on windows wide enough for the pane beside the chat. */
  available: boolean;
  source: ArtifactSource | null;
  revision: number;
  open: boolean;
  /** The user (or the agent opening an item) asks to see a source. */
  show(source: ArtifactSource): void;
  /** The agent wrote a source; opens unless the user closed exactly that revision. */
  produced(source: ArtifactSource): void;
  close(): void;
}

const ignore = () => undefined;

export const NO_ARTIFACT_PANE: ArtifactPaneValue = {
  available: false,
  source: null,
  revision: 0,
  open: false,
  show: ignore,
  produced: ignore,
  close: ignore,
};

export const ArtifactPaneContext = createContext<ArtifactPaneValue>(NO_ARTIFACT_PANE);

export function useArtifactPane(): ArtifactPaneValue {
  return useContext(ArtifactPaneContext);
}
