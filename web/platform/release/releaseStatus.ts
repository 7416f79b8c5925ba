// Whether the running version must, may or need not be updated.
import { compareVersions } from "./compareVersions";
import type { ReleaseRecord, ReleaseStatus } from "../types";

export function releaseStatus(current: string, release: ReleaseRecord | null | undefined): ReleaseStatus {
  if (!release?.latest || !release.min_supported) return { status: "current" };
  if (compareVersions(current, release.min_supported) < 0) return { status: "required", release };
  if (compareVersions(current, release.latest) < 0) return { status: "available", release };
  return { status: "current" };
}
