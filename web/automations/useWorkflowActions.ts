// Starting and removing workflows from any of the views, with the toasts and refreshes that follow.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { toast } from "sonner";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { deleteInstalledWorkflow, runWorkflow } from "./workflowCalls";
import { useProfileId, workflowsKey } from "./workflowQueries";

export function useWorkflowActions() {
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const [starting, setStarting] = useState<string | null>(null);
  const [removing, setRemoving] = useState<string | null>(null);

  async function runNow(workflowId: string) {
    setStarting(workflowId);
    try {
      const runId = await runWorkflow(workflowId);
      toast.success("Run started.");
      void queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
      setNav({ kind: "run", workflowId, runId });
    } catch (error) {
      toast.error(friendlyErrorMessage(error, "Could not run workflow."));
    } finally {
      setStarting(null);
    }
  }

  async function remove(workflowId: string) {
    setRemoving(workflowId);
    try {
      await deleteInstalledWorkflow(workflowId);
      toast.success("Workflow removed.");
    } catch (error) {
      toast.error(friendlyErrorMessage(error, "Could not remove workflow."));
    } finally {
      setRemoving(null);
      void queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
    }
  }

  return { runNow, remove, starting, removing };
}
