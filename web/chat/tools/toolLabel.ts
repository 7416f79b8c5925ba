// What a tool call is called in the transcript while it runs, once it is done and when it
// failed. The tables are keyed by the tool's base name (and "{base}.{action}" for tools with
// several operations); anything unknown gets a plain "Working" line rather than its raw name.
import type { SubagentEntry, ToolEntry, ToolLabels } from "../types";
import { toolBaseName } from "./toolName";

type Labels = readonly [running: string, done: string, error: string];

const BASE_LABELS: Record<string, Labels> = {
  spawn_subagents: ["Sending the work out", "Heard back", "Could not run the work it sent out"],
  vault: ["Looking through your files", "Looked through your files", "Could not reach your files"],
  recall: ["Searching memories", "Searched memories", "Could not search memories"],
  credentials: ["Checking a connection", "Checked a connection", "Could not check the connection"],
  http_request: ["Contacting a service", "Contacted a service", "Could not reach the service"],
  transcribe: ["Listening to a recording", "Transcribed a recording", "Could not transcribe the recording"],
  github_read_files: ["Reading files from GitHub", "Read files from GitHub", "Could not read from GitHub"],
  github_commit_files: ["Committing files to GitHub", "Committed files to GitHub", "GitHub commit failed"],
  skillbook: ["Checking how to do this", "Checked how to do this", "Could not check how to do this"],
  workflow: ["Updating your jobs", "Updated your jobs", "Could not update the job"],
  settings: ["Checking your settings", "Checked your settings", "Could not reach your settings"],
  workflow_run: ["Checking a job", "Checked a job", "Could not check the job"],
  gmail_read: ["Reading Gmail", "Read Gmail", "Could not read Gmail"],
  gmail_draft: ["Drafting email", "Saved draft", "Could not save draft"],
  gmail_write: ["Sending email", "Sent email", "Could not send email"],
  gmail_organize: ["Organizing Gmail", "Organized Gmail", "Could not organize Gmail"],
  calendar_read: ["Reading calendar", "Read calendar", "Could not read the calendar"],
  calendar_write: ["Creating event", "Created event", "Could not create the event"],
  drive_read: ["Reading Drive", "Read Drive", "Could not read Drive"],
  drive_write: ["Uploading to Drive", "Uploaded to Drive", "Could not upload to Drive"],
  docs_read: ["Reading doc", "Read doc", "Could not read the doc"],
  docs_write: ["Writing doc", "Updated doc", "Could not update the doc"],
  sheets_read: ["Reading sheet", "Read sheet", "Could not read the sheet"],
  analytics_read: ["Reading analytics", "Read analytics", "Could not read analytics"],
  sheets_write: ["Writing sheet", "Updated sheet", "Could not update the sheet"],
  meet_read: ["Checking the meeting", "Checked the meeting", "Could not check the meeting"],
  meet_write: ["Creating meeting link", "Created meeting link", "Could not create the meeting link"],
  execute_code: ["Running code", "Ran code", "Could not run the code"],
  web_search: ["Searching the web", "Searched the web", "Could not search the web"],
  read_result: ["Reading the rest of that", "Read the rest of that", "Could not read the rest of that"],
  tool_search: ["Finding the right tool", "Found the right tool", "Could not find that tool"],
  todos: ["Updating the checklist", "Updated the checklist", "Could not update the checklist"],
  exit_plan: ["Waiting for you to approve the plan", "Shared the plan", "Could not share the plan"],
  ask_user: ["Asking you a question", "Asked for your input", "Could not ask"],
  connect_account: ["Checking what you have connected", "Offered an account to connect", "Could not offer that account"],
  browser: ["Using the browser", "Used the browser", "Browser step failed"],
  workflow_request_input: ["Asking for input", "Asked for input", "Could not ask for input"],
  workflow_wait: ["Scheduling a wait", "Scheduled a wait", "Could not schedule the wait"],
  contacts: ["Checking your contacts", "Checked your contacts", "Could not check your contacts"],
  exchange: ["Checking your connections", "Checked your connections", "Could not check your connections"],
  notify_owner: ["Messaging you on WhatsApp", "Messaged you on WhatsApp", "Could not message you on WhatsApp"],
  tasks: ["Updating your tasks", "Updated your tasks", "Could not update your tasks"],
  zoho_books_read: ["Reading Zoho Books", "Read Zoho Books", "Could not read Zoho Books"],
  zoho_books_write: ["Updating Zoho Books", "Updated Zoho Books", "Could not update Zoho Books"],
};

// Operations of one tool that read better under their own words than under the tool's.
const ACTION_LABELS: Record<string, Labels> = {
  "calendar_write.update_event": ["Updating the event", "Updated the event", "Could not update the event"],
  "calendar_write.cancel_event": ["Cancelling the event", "Cancelled the event", "Could not cancel the event"],
  "gmail_organize.labels": ["Reading your labels", "Read your labels", "Could not read your labels"],
  "gmail_organize.create_label": ["Creating a label", "Created a label", "Could not create the label"],
  "gmail_organize.label": ["Labelling an email", "Labelled an email", "Could not label the email"],
  "gmail_organize.label_many": ["Labelling emails", "Labelled emails", "Could not label the emails"],
  "gmail_organize.archive": ["Archiving email", "Archived email", "Could not archive the email"],
  "gmail_organize.mark_read": ["Marking as read", "Marked as read", "Could not mark it as read"],
  "gmail_organize.mark_unread": ["Marking as unread", "Marked as unread", "Could not mark it as unread"],
  "gmail_organize.star": ["Starring email", "Starred email", "Could not star the email"],
  "gmail_organize.unstar": ["Removing the star", "Removed the star", "Could not remove the star"],
  "exchange.add_contact": ["Sending a connection request", "Sent a connection request", "Could not send the request"],
  "exchange.accept_contact": ["Accepting the request", "Accepted the request", "Could not accept the request"],
  "exchange.decline_contact": ["Declining the request", "Declined the request", "Could not decline the request"],
  "exchange.block_contact": ["Blocking the contact", "Blocked the contact", "Could not block the contact"],
  "vault.search": ["Searching your files", "Searched your files", "Could not search your files"],
  "vault.read": ["Opening an item", "Opened an item", "Could not open the item"],
  "vault.fetch_content": ["Opening the file", "Read the file", "Could not open the file"],
  "vault.read_chunk": ["Reading more of the file", "Read more of the file", "Could not read more of the file"],
  "vault.read_image": ["Looking at the picture", "Looked at the picture", "Could not look at the picture"],
  "vault.upload": ["Saving to your files", "Saved to your files", "Could not save to your files"],
  "vault.download_link": ["Preparing a download link", "Prepared a download link", "Could not prepare a download link"],
  "vault.share": ["Sharing the file", "Shared the file", "Could not share the file"],
  "vault.unshare": ["Removing access", "Removed access", "Could not remove access"],
  "skillbook.uninstall": ["Removing a skill", "Removed a skill", "Could not remove the skill"],
  "settings.set_model": ["Changing your AI model", "Changed your AI model", "Could not change your AI model"],
  "browser.navigate": ["Opening the page", "Opened the page", "Could not open the page"],
  "browser.click": ["Clicking on the page", "Clicked on the page", "Could not click on the page"],
  "browser.type": ["Typing on the page", "Typed on the page", "Could not type on the page"],
  "browser.snapshot": ["Looking at the page", "Looked at the page", "Could not see the page"],
  "browser.read": ["Reading the page", "Read the page", "Could not read the page"],
  "browser.screenshot": ["Taking a screenshot", "Took a screenshot", "Could not take a screenshot"],
  "browser.download": ["Saving the file to your files", "Saved the file to your files", "Could not save the file"],
  "browser.upload": ["Uploading a file to the page", "Uploaded a file to the page", "Could not upload the file"],
  "tasks.list": ["Looking at your tasks", "Looked at your tasks", "Could not read your tasks"],
  "tasks.open": ["Opening a task", "Opened a task", "Could not open the task"],
  "tasks.create": ["Adding a task", "Added a task", "Could not add the task"],
  "tasks.answer": ["Answering a task", "Answered a task", "Could not answer the task"],
  "tasks.done": ["Finishing a task", "Finished a task", "Could not finish the task"],
  "tasks.step_done": ["Ticking off a step", "Ticked off a step", "Could not tick off the step"],
  "tasks.drop": ["Dropping a task", "Dropped a task", "Could not drop the task"],
  "tasks.reopen": ["Reopening a task", "Reopened a task", "Could not reopen the task"],
  "tasks.comment": ["Commenting on a task", "Commented on a task", "Could not add the comment"],
  "tasks.edit": ["Editing a task", "Edited a task", "Could not edit the task"],
  "tasks.due": ["Setting a due date", "Set a due date", "Could not set the due date"],
  "tasks.steps_order": ["Reordering the steps", "Reordered the steps", "Could not reorder the steps"],
  "tasks.wait": ["Putting a task on hold", "Put a task on hold", "Could not put the task on hold"],
  "tasks.assign": ["Assigning a task", "Assigned a task", "Could not assign the task"],
  "tasks.assign_to_velto": ["Taking on a task", "Took on a task", "Could not take on the task"],
  "tasks.take_back": ["Handing a task back", "Handed a task back", "Could not hand the task back"],
  "tasks.add_collaborator": ["Adding someone to a task", "Added someone to a task", "Could not add them to the task"],
  "tasks.remove_collaborator": ["Removing someone from a task", "Removed someone from a task", "Could not remove them from the task"],
  "tasks.categories": ["Reading your task categories", "Read your task categories", "Could not read the categories"],
  "tasks.new_category": ["Adding a category", "Added a category", "Could not add the category"],
  "workflow.brief": ["Reading the job", "Read the job", "Could not read the job"],
  "workflow.import": ["Installing a job", "Installed a job", "Could not install the job"],
  "workflow.schedule": ["Scheduling a job", "Scheduled a job", "Could not schedule the job"],
  "workflow.settings": ["Reading the job's settings", "Read the job's settings", "Could not read the job's settings"],
  "workflow.set_settings": ["Changing the job's settings", "Changed the job's settings", "Could not change the job's settings"],
  "workflow_run.start": ["Working on it", "Started it", "Could not start it"],
  "workflow_run.get": ["Checking on the job", "Checked on the job", "Could not check on the job"],
  "workflow_run.step": ["Running a step of the job", "Ran a step of the job", "Could not run the step"],
  "workflow_run.resume": ["Sending your answers", "Sent your answers", "The answers were not accepted"],
  "workflow_run.list_suspended": ["Checking what is waiting on you", "Checked what is waiting on you", "Could not check what is waiting"],
};

/** Whether the tool is one the tables know by its base name. */
export const hasBaseLabel = (base: string): boolean => Object.hasOwn(BASE_LABELS, base);

const CONNECTED_SERVER: Labels = ["Using a connected server", "Used a connected server", "Could not reach the connected server"];
const UNKNOWN_TOOL: Labels = ["Working", "Did a step", "A step failed"];
const STATUS_INDEX = { running: 0, done: 1, error: 2 } as const;

type LabelStatus = keyof typeof STATUS_INDEX;

const plural = (n: number, word: string) => (n === 1 ? word : `${word}s`);

/** "{n} researchers working", "Heard back from 2 helpers", "3 helpers stopped". */
function subagentsLabel(subagents: readonly SubagentEntry[]): string {
  const roles = new Set(subagents.map((subagent) => subagent.role));
  const role = roles.size === 1 ? [...roles][0] : "helper";
  const running = subagents.filter((subagent) => subagent.status === "running").length;
  if (running > 0) return `${running} ${plural(running, role)} working`;
  const finished = subagents.filter((subagent) => subagent.status === "done").length;
  if (finished > 0) return `Heard back from ${finished} ${plural(finished, role)}`;
  return `${subagents.length} ${plural(subagents.length, role)} stopped`;
}

function tableRow(base: string, action: string | undefined): Labels {
  const key = `${base}.${action}`;
  if (action !== undefined && Object.hasOwn(ACTION_LABELS, key)) return ACTION_LABELS[key];
  return hasBaseLabel(base) ? BASE_LABELS[base] : UNKNOWN_TOOL;
}

/** The table's three labels for a tool's base name and action. */
export function baseLabels(base: string, action: string | undefined): Required<ToolLabels> {
  const [running, done, error] = tableRow(base, action);
  return { running, done, error };
}

// While a new user is onboarded, the job the agent tries out is the point of the exercise.
const TRYING_IT_OUT: Labels = ["Trying it out", "Tried it out", "Could not try it out"];

export interface LabelOptions {
  /** First-run onboarding. */
  onboarding?: boolean;
}

function tableLabel(entry: ToolEntry, status: LabelStatus, options: LabelOptions): string {
  if (entry.labels?.[status]) return entry.labels[status];
  const base = toolBaseName(entry.name);
  if (options.onboarding && base === "workflow_run") return TRYING_IT_OUT[STATUS_INDEX[status]];
  if (base === "spawn_subagents" && status !== "error" && (entry.subagents?.length ?? 0) > 0) return subagentsLabel(entry.subagents!);
  if (entry.name.startsWith("mcp__")) return CONNECTED_SERVER[STATUS_INDEX[status]];
  return tableRow(base, entry.action)[STATUS_INDEX[status]];
}

/** The entry's label: a stopped call reads as it ran, then " · Stopped"; a settled one adds its summary. */
export function toolLabel(entry: ToolEntry, options: LabelOptions = {}): string {
  if (entry.status === "stopped") return `${tableLabel(entry, "running", options)} · Stopped`;
  const label = tableLabel(entry, entry.status, options);
  return entry.status !== "running" && entry.summary ? `${label} · ${entry.summary}` : label;
}
