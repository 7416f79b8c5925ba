// Owns the document preview pane's state for a screen that draws the pane beside its content.
import { useMemo, useReducer, type ReactNode } from "react";
import { useMediaQuery } from "../../ui/useMediaQuery";
import { ArtifactPaneContext, type ArtifactPaneValue } from "./artifactPaneContext";
import { ARTIFACT_PANE_MIN_SCREEN_WIDTH, artifactPaneReducer, initialArtifactPaneState } from "./artifactPaneState";

const WIDE_ENOUGH = `(min-width: ${ARTIFACT_PANE_MIN_SCREEN_WIDTH}px)`;

export function ArtifactPaneProvider({ children }: { children: ReactNode }) {
  const [state, dispatch] = useReducer(artifactPaneReducer, initialArtifactPaneState);
  const available = useMediaQuery(WIDE_ENOUGH);
  const value = useMemo<ArtifactPaneValue>(
    () => ({
      available,
      source: state.source,
      revision: state.revision,
      open: state.open,
      show: (source) => dispatch({ type: "show", source }),
      produced: (source) => dispatch({ type: "produced", source }),
      close: () => dispatch({ type: "close" }),
    }),
    [available, state.source, state.revision, state.open],
  );
  return <ArtifactPaneContext.Provider value={value}>{children}</ArtifactPaneContext.Provider>;
}
