// The Workflows screen: one of its five views, as the navigation value says.
import { useAppStore } from "../navigation/appStore";
import { CreateWorkflow } from "./CreateWorkflow";
import { RunHistory } from "./RunHistory";
import { RunView } from "./RunView";
import { WorkflowDetail } from "./WorkflowDetail";
import { WorkflowList } from "./WorkflowList";

export default function WorkflowsPage() {
  const nav = useAppStore((state) => state.workflowsNav);
  switch (nav.kind) {
    case "list":
      return <WorkflowList />;
    case "create":
      return <CreateWorkflow />;
    case "detail":
      return <WorkflowDetail key={nav.workflowId} workflowId={nav.workflowId} />;
    case "runs":
      return <RunHistory key={nav.workflowId} workflowId={nav.workflowId} />;
    case "run":
      return <RunView key={nav.runId} workflowId={nav.workflowId} runId={nav.runId} />;
  }
}
