// Product analytics entry points. Every screen records through these calls and never talks to
// the analytics service itself. Without a project key they do nothing and load nothing: the
// destination is connected only when a key is configured.
import { endpoints } from "../platform/endpoints";

/** Where events go once analytics has a destination. */
export interface AnalyticsSink {
  capture(event: string, properties?: Record<string, unknown>): void;
  identify(userId: string, properties: Record<string, unknown>): void;
  reset(): void;
}

export function createAnalytics(projectKey: string) {
  let sink: AnalyticsSink | null = null;
  let identified: string | null = null;

  // Telemetry is fire-and-forget: a failing destination must never stop the calling screen.
  const send = (action: (target: AnalyticsSink) => void) => {
    if (!sink) return;
    try {
      action(sink);
    } catch {
      // Dropped on purpose.
    }
  };

  return {
    /** Connects the destination; refused (false) when the build has no project key. */
    connect(destination: AnalyticsSink): boolean {
      if (!projectKey) return false;
      sink = destination;
      return true;
    },
    track(event: string, properties?: Record<string, unknown>): void {
      send((target) => target.capture(event, properties));
    },
    trackScreen(screen: string): void {
      send((target) => target.capture("$pageview", { screen }));
    },
    identifyUser(userId: string, createdAt?: string | number | Date | null): void {
      if (!sink || identified === userId) return;
      const created = createdAt === undefined || createdAt === null ? null : new Date(createdAt);
      const properties = created && !Number.isNaN(created.getTime()) ? { created_at: created.toISOString() } : {};
      identified = userId;
      send((target) => target.identify(userId, properties));
    },
    resetAnalytics(): void {
      identified = null;
      send((target) => target.reset());
    },
  };
}

const analytics = createAnalytics(endpoints.analyticsKey);

export const connectAnalytics = analytics.connect;
export const track = analytics.track;
export const trackScreen = analytics.trackScreen;
export const identifyUser = analytics.identifyUser;
export const resetAnalytics = analytics.resetAnalytics;
