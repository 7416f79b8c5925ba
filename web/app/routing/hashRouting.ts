import { navigationTo, useAppStore, type AppState } from "../../navigation/appStore";
import { buildHash, parseHash, type Route } from "./routes";
import { useSettingsStore, type SettingsState } from "../../navigation/settingsStore";

// Keeps the address bar and the stores in step. Every store change that leads to another
// address becomes a history entry, so the browser's back and forward walk through screens;
// back and forward themselves only set the stores and never add entries of their own.

let silentDepth = 0;

/**
 * Runs `fn` so that the address it leads to replaces the current history entry instead of
 * adding one (for corrections such as dropping a selection that no longer exists).
 */
export function silently(fn: () => void): void {
  silentDepth += 1;
  try {
    fn();
  } finally {
    silentDepth -= 1;
  }
}

export function routeOf(app: AppState, settings: SettingsState): Route {
  return {
    appView: app.appView,
    contactId: app.contactId,
    taskId: app.taskId,
    stepId: app.stepId,
    accountSlug: app.accountSlug,
    workflowsNav: app.workflowsNav,
    adminScreenId: app.adminScreenId,
    pluginSlug: app.pluginSlug,
    settingsView: settings.view,
    adminTab: app.adminTab,
    adminEmailId: app.adminEmailId,
    staffUserId: app.staffUserId,
    staffUserTab: app.staffUserTab,
    staffRunId: app.staffRunId,
  };
}

/** Shows `route`: a full navigation to its view (selections reset), then its own selections. */
export function applyRoute(route: Route): void {
  const { settingsView, ...appFields } = route;
  useAppStore.setState((state) => ({ ...navigationTo(state, route.appView), ...appFields }));
  useSettingsStore.setState({ view: settingsView });
}

/** Binds the stores to `win`'s address and history until the returned function is called. */
export function startHashRouting(win: Window): () => void {
  const currentHash = () => buildHash(routeOf(useAppStore.getState(), useSettingsStore.getState()));
  // The address the stores stood for when it was last read or written. Comparing with it
  // rather than with the address bar keeps an address that parses to the same screen
  // ("#/settings/people" for People) from turning into an extra entry later.
  let lastHash = "#/";
  let applying = false;

  const applyAddress = () => {
    applying = true;
    try {
      applyRoute(parseHash(win.location.hash));
    } finally {
      applying = false;
    }
    lastHash = currentHash();
  };

  const writeAddress = () => {
    if (applying) return;
    const hash = currentHash();
    if (hash === lastHash) return;
    lastHash = hash;
    if (silentDepth > 0) win.history.replaceState(win.history.state, "", hash);
    else win.history.pushState(null, "", hash);
  };

  if (win.location.hash !== "") {
    applyAddress();
  } else {
    win.history.replaceState(win.history.state, "", "#/");
    writeAddress();
  }

  const stopApp = useAppStore.subscribe(writeAddress);
  const stopSettings = useSettingsStore.subscribe(writeAddress);
  // An entry that stands for what is already shown (the same screen reached by another
  // address) changes nothing, so the screen keeps its header and labels.
  const onPopState = () => {
    if (buildHash(parseHash(win.location.hash)) !== lastHash) applyAddress();
  };
  win.addEventListener("popstate", onPopState);
  return () => {
    stopApp();
    stopSettings();
    win.removeEventListener("popstate", onPopState);
  };
}
