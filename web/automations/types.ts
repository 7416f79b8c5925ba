// The shapes the workflows screens read from the service and the forms they edit.

export type TriggerType = "manual" | "cron" | "event" | "webhook";

/** A trigger as the service stores it. */
export interface TriggerRecord {
  trigger_type: TriggerType | string;
  config: Record<string, unknown>;
  enabled: boolean;
}

export type ScheduleFrequency = "daily" | "weekdays" | "pick_days" | "custom";

export interface Schedule {
  frequency: ScheduleFrequency;
  /** "HH:MM", 24-hour. */
  time: string;
  /** 0 = Sunday … 6 = Saturday. */
  days: number[];
  timeZone: string;
  expression?: string;
}

export type TriggerForm =
  | { kind: "manual" }
  | { kind: "cron"; schedule: Schedule }
  | { kind: "event"; source: string; eventType: string; filter: Record<string, unknown> }
  | { kind: "webhook"; path: string };

export type TriggerKind = TriggerForm["kind"];

export interface TriggerEvent {
  source: string;
  event_type: string;
  label?: string;
  fields?: string[];
}

export interface SetupSlot {
  key: string;
  title: string;
  description?: string;
  required?: boolean;
  status?: "ready" | "missing" | string;
  fields?: unknown[];
}

export interface Workflow {
  id: string;
  slug?: string;
  label: string;
  description?: string;
  instructions?: string;
  category?: string;
  triggers?: TriggerRecord[];
  is_active?: boolean;
  is_system?: boolean;
  editable?: boolean;
  tags?: string[];
  last_run_at?: string | null;
  next_run?: { at?: string | number; label?: string } | null;
  needs_connections?: string[];
  credentials?: SetupSlot[];
  ui?: { label?: string; icon?: string };
}

export type WorkflowSettingType = "toggle" | "choice" | "number" | "text";

export interface WorkflowSetting {
  key: string;
  label: string;
  description?: string;
  type: WorkflowSettingType;
  default?: unknown;
  options?: { value: string; label: string }[];
  min?: number;
  max?: number;
}

export interface WorkflowSettingsReply {
  settings: WorkflowSetting[];
  values: Record<string, unknown>;
}

export type RunStatus = "pending" | "running" | "waiting" | "suspended" | "success" | "failed" | "canceled";

export interface RunSummaryEntry {
  key: string;
  label?: string;
  value: unknown;
}

export interface Run {
  id: string;
  workflow_id: string;
  status: RunStatus;
  trigger?: string;
  created_at?: string;
  started_at?: string | null;
  ended_at?: string | null;
  updated_at?: string;
  error?: string | null;
  output?: unknown;
  run_summary?: RunSummaryEntry[];
  total_cost_usd?: number;
  total_input_tokens?: number;
  total_cached_input_tokens?: number;
  total_output_tokens?: number;
}

export type StepStatus = "pending" | "running" | "waiting" | "suspended" | "success" | "failed" | "skipped";

export interface StepRun {
  id: string;
  run_id: string;
  step_id: string;
  iteration: number;
  status: StepStatus;
  input?: unknown;
  output?: unknown;
  error?: string | null;
  attempt: number;
  max_attempts: number;
  suspend_payload?: unknown;
  resume_payload?: unknown;
  started_at?: string | null;
  ended_at?: string | null;
}

export interface RunDetail {
  run: Run;
  step_runs: StepRun[];
  workflow_name?: string;
  step_labels?: Record<string, string>;
}

export type RunEventKind =
  | "run-start"
  | "step-start"
  | "step-output"
  | "step-finish"
  | "step-failed"
  | "suspended"
  | "run-finish"
  | "run-failed"
  | "canceled";

export interface RunEvent {
  seq: number;
  kind: RunEventKind;
  run_id: string;
  step_id?: string | null;
  payload?: Record<string, unknown>;
  created_at?: string;
}

export interface RunHead {
  status: RunStatus;
  updated_at?: string;
  total_cost_usd?: number;
  total_input_tokens?: number;
  total_cached_input_tokens?: number;
  total_output_tokens?: number;
}

export interface RunEventsPage {
  events: RunEvent[];
  next_after_seq: number | null;
}

export interface RunsPage {
  runs: Run[];
  next_cursor?: string | null;
}
