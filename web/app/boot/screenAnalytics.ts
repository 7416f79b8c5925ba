// Which screens people use: a page view for the first screen, then "screen_viewed" and a page
// view each time the shown screen changes. Selections within a screen (a task, a run) are
// not new screens.
import { useAppStore } from "../../navigation/appStore";
import { track, trackScreen } from "../../telemetry/analytics";

export function startScreenAnalytics(store = useAppStore): () => void {
  trackScreen(store.getState().appView);
  return store.subscribe((state, previous) => {
    if (state.appView === previous.appView) return;
    track("screen_viewed", { screen: state.appView });
    trackScreen(state.appView);
  });
}
