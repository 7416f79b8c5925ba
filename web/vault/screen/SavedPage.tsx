// The Context screen. The upload limits come first: until they load the Vault cannot take a
// file, so the screen waits for them (or says why they did not come) before anything else.
import { ErrorState, ListSkeleton } from "../../ui";
import { useVaultHealth } from "../useVaultHealth";
import { ContextWorkspace } from "./ContextWorkspace";

export default function SavedPage() {
  const health = useVaultHealth();
  if (health.status === "loading") {
    return (
      <div className="mx-auto w-full max-w-6xl p-6">
        <ListSkeleton label="Loading your files" />
      </div>
    );
  }
  if (health.status === "error") {
    return (
      <div className="mx-auto w-full max-w-6xl p-6">
        <ErrorState title="Could not open your files" message={health.message} action={{ label: "Try again", onClick: health.retry }} />
      </div>
    );
  }
  return <ContextWorkspace limits={health.upload} />;
}
