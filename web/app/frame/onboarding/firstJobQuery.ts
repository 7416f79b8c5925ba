// Reads whether the user's first job has run: the first page of 5 workflows and, for each of
// the user's own, its last 5 runs.
import { queryOptions } from "@tanstack/react-query";
import { agentConfigRequest } from "../../../platform/http/agentConfigRequest";
import { workflowsOf } from "../navQueries";
import { isOwnEditable, pickFirstJob, type WorkflowRun } from "./firstJob";

const WORKFLOWS = 5;
const RUNS_PER_WORKFLOW = 5;

export const firstJobQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["workflows", profileId, "onboarding-first-job"],
    queryFn: async () => {
      const workflows = workflowsOf(await agentConfigRequest(`/workflows?page=1&per_page=${WORKFLOWS}`));
      const runs = new Map<string, WorkflowRun[]>();
      await Promise.all(
        workflows.filter(isOwnEditable).map(async (workflow) => {
          const reply = await agentConfigRequest<{ runs?: WorkflowRun[] }>(
            `/workflows/${encodeURIComponent(workflow.id)}/runs?per_page=${RUNS_PER_WORKFLOW}&page=1`,
          );
          runs.set(workflow.id, reply?.runs ?? []);
        }),
      );
      return pickFirstJob(workflows, (id) => runs.get(id) ?? []);
    },
    retry: false,
  });
