// The trigger of a workflow being made or edited: manual, a schedule, or an event. A webhook
// trigger is not offered but one that exists is kept and summarised.
import { Button, TextField } from "../ui";
import { cx } from "../ui/cx";
import { DAY_NAMES, deviceTimeZone, scheduleSummaryWithZone, WEEKDAYS } from "./schedule";
import { defaultTriggerForm, triggerSummary } from "./triggerForm";
import type { Schedule, ScheduleFrequency, TriggerEvent, TriggerForm, TriggerKind } from "./types";

const KINDS: { kind: TriggerKind; label: string; hint: string }[] = [
  { kind: "manual", label: "Manual", hint: "Run on demand" },
  { kind: "cron", label: "Schedule", hint: "Repeating time" },
  { kind: "event", label: "When something happens", hint: "An event arrives" },
];

const FREQUENCIES: { frequency: ScheduleFrequency; label: string; hint: string }[] = [
  { frequency: "daily", label: "Every day", hint: "Runs once per day" },
  { frequency: "weekdays", label: "Weekdays", hint: "Mon–Fri" },
  { frequency: "pick_days", label: "Pick days", hint: "Choose specific days" },
  { frequency: "custom", label: "Custom cron", hint: "Write a cron expression" },
];

interface Props {
  value: TriggerForm;
  onChange: (form: TriggerForm) => void;
  events: TriggerEvent[] | undefined;
  eventsError?: string | null;
  disabled?: boolean;
}

export function TriggerPicker({ value, onChange, events, eventsError, disabled }: Props) {
  return (
    <fieldset className="flex flex-col gap-3" disabled={disabled}>
      <legend className="mb-1 text-sm font-medium text-foreground">Trigger</legend>
      <p className="text-sm text-muted-foreground">{triggerSummary(value, events)}</p>
      <ChoiceCards label="Trigger" choices={KINDS.map((c) => ({ id: c.kind, label: c.label, hint: c.hint }))} chosen={value.kind} onChoose={(kind) => value.kind !== kind && onChange(defaultTriggerForm(kind))} />
      {value.kind === "manual" && <p className="text-sm text-muted-foreground">Runs only when you start it from the workflow list.</p>}
      {value.kind === "cron" && <ScheduleEditor schedule={value.schedule} onChange={(schedule) => onChange({ kind: "cron", schedule })} />}
      {value.kind === "event" && <EventEditor form={value} onChange={onChange} events={events} error={eventsError} />}
    </fieldset>
  );
}

function ScheduleEditor({ schedule, onChange }: { schedule: Schedule; onChange: (schedule: Schedule) => void }) {
  const zone = deviceTimeZone();
  // Every choice but typing the expression moves the schedule to the device's zone.
  const edit = (change: Partial<Schedule>) => onChange({ ...schedule, ...change, timeZone: zone });
  const setFrequency = (frequency: ScheduleFrequency) => {
    if (frequency === "weekdays") edit({ frequency, days: [...WEEKDAYS] });
    else if (frequency === "daily") edit({ frequency, days: [0, 1, 2, 3, 4, 5, 6] });
    else if (frequency === "pick_days") edit({ frequency, days: schedule.days.length ? schedule.days : [1] });
    else edit({ frequency });
  };
  const toggleDay = (day: number) => edit({ days: schedule.days.includes(day) ? schedule.days.filter((d) => d !== day) : [...schedule.days, day] });
  return (
    <div className="flex flex-col gap-3">
      {schedule.frequency !== "custom" && <TextField label="Time" type="time" value={schedule.time} onChange={(e) => edit({ time: e.target.value })} />}
      <div className="flex flex-col gap-1">
        <span className="text-sm font-medium text-foreground">Repeat</span>
        <ChoiceCards label="Repeat" choices={FREQUENCIES.map((c) => ({ id: c.frequency, label: c.label, hint: c.hint }))} chosen={schedule.frequency} onChoose={setFrequency} />
      </div>
      {schedule.frequency === "pick_days" && (
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium text-foreground">On these days</span>
          <div className="flex gap-1">
            {DAY_NAMES.map((name, day) => (
              <button
                key={name}
                type="button"
                aria-pressed={schedule.days.includes(day)}
                onClick={() => toggleDay(day)}
                className={cx("rounded-md border px-2 py-1 text-sm", schedule.days.includes(day) ? "border-primary bg-primary/10 text-foreground" : "border-border text-muted-foreground")}
              >
                {name}
              </button>
            ))}
          </div>
        </div>
      )}
      {schedule.frequency === "custom" && (
        <TextField
          label="Cron expression"
          placeholder="0 9 * * 1-5"
          hint="Five fields: minute hour day-of-month month day-of-week."
          value={schedule.expression ?? ""}
          onChange={(e) => onChange({ ...schedule, expression: e.target.value })}
        />
      )}
      <p className="text-sm text-muted-foreground">
        {scheduleSummaryWithZone(schedule)}
        {schedule.timeZone !== zone && (
          <Button variant="ghost" size="sm" onClick={() => edit({})}>
            Use {zone}
          </Button>
        )}
      </p>
    </div>
  );
}

function EventEditor({ form, onChange, events, error }: { form: Extract<TriggerForm, { kind: "event" }>; onChange: (form: TriggerForm) => void; events: TriggerEvent[] | undefined; error?: string | null }) {
  const chosen = events?.find((event) => event.source === form.source && event.event_type === form.eventType);
  const filterKeys = Object.keys(form.filter);
  const simpleFilter = filterKeys.length === 0 || (filterKeys.length === 1 && typeof form.filter[filterKeys[0]!] === "string");
  const filterField = filterKeys[0] ?? chosen?.fields?.[0] ?? "";
  const filterValue = filterKeys.length === 1 ? String(form.filter[filterKeys[0]!] ?? "") : "";
  const setFilter = (field: string, value: string) => onChange({ ...form, filter: value.trim() ? { [field]: value } : {} });
  return (
    <div className="flex flex-col gap-3">
      <label className="flex flex-col gap-1 text-sm">
        <span className="font-medium text-foreground">Starts when</span>
        {error ? (
          <span className="text-destructive">{error}</span>
        ) : !events ? (
          <span className="text-muted-foreground">Loading events…</span>
        ) : (
          <select
            className="rounded-md border border-border bg-background px-2 py-1.5"
            value={chosen ? `${chosen.source}/${chosen.event_type}` : ""}
            onChange={(e) => {
              const event = events.find((item) => `${item.source}/${item.event_type}` === e.target.value);
              onChange({ kind: "event", source: event?.source ?? "", eventType: event?.event_type ?? "", filter: {} });
            }}
          >
            <option value="" disabled />
            {events.map((event) => (
              <option key={`${event.source}/${event.event_type}`} value={`${event.source}/${event.event_type}`}>
                {event.label ?? `${event.source} · ${event.event_type}`}
              </option>
            ))}
          </select>
        )}
      </label>
      {chosen?.fields?.length ? <p className="text-sm text-muted-foreground">Each run receives: {chosen.fields.join(", ")}.</p> : null}
      {chosen && simpleFilter && chosen.fields?.length ? (
        <div className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-foreground">Only when (optional)</span>
          <div className="flex gap-2">
            <select aria-label="Filter by field" className="rounded-md border border-border bg-background px-2 py-1.5" value={filterField} onChange={(e) => setFilter(e.target.value, filterValue)}>
              {chosen.fields.map((field) => (
                <option key={field}>{field}</option>
              ))}
            </select>
            <TextField label="is exactly…" hideLabel placeholder="is exactly…" value={filterValue} onChange={(e) => setFilter(filterField, e.target.value)} />
          </div>
        </div>
      ) : null}
      {!simpleFilter && <p className="text-sm text-muted-foreground">Keeps its filter: {JSON.stringify(form.filter)}</p>}
    </div>
  );
}

/** One choice of a few, each a card with its label and a hint. */
function ChoiceCards<Id extends string>({ label, choices, chosen, onChoose }: { label: string; choices: { id: Id; label: string; hint: string }[]; chosen: Id; onChoose: (id: Id) => void }) {
  return (
    <div className="flex flex-wrap gap-2" role="radiogroup" aria-label={label}>
      {choices.map((choice) => (
        <button
          key={choice.id}
          type="button"
          role="radio"
          aria-checked={chosen === choice.id}
          onClick={() => onChoose(choice.id)}
          className={cx("flex flex-col rounded-md border px-3 py-2 text-left text-sm", chosen === choice.id ? "border-primary bg-primary/10" : "border-border")}
        >
          <span className="font-medium text-foreground">{choice.label}</span>
          <span className="text-xs text-muted-foreground">{choice.hint}</span>
        </button>
      ))}
    </div>
  );
}
