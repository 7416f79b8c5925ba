// The upload limits, read from the service's health check. Until they are known the Vault
// accepts no file.
import { checkHealth } from "../platform/http/health";
import type { Envelope } from "../platform/types";
import type { UploadLimits, VaultHealth } from "./types";

export const NO_UPLOAD_LIMITS = "Vault health response did not include upload limits.";

export async function fetchVaultHealth(): Promise<VaultHealth> {
  const body = await checkHealth<Envelope<{ upload?: UploadLimits; service?: string }>>();
  const upload = body?.data?.upload;
  if (!upload) throw new Error(NO_UPLOAD_LIMITS);
  return { service: body.data?.service || "vault", upload };
}
