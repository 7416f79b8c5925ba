// A ring that fills as the conversation uses up the model's room for it.
import { cx, Tooltip } from "../../ui";
import { METER_WARNING_PERCENT, meterLabel, meterPercent } from "./contextMeter";

const RADIUS = 8;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export function ContextMeter({ historyUsed }: { historyUsed: number }) {
  const percent = meterPercent(historyUsed);
  const label = meterLabel(percent);
  const warning = percent >= METER_WARNING_PERCENT;
  return (
    <Tooltip content={label}>
      <span role="img" aria-label={label} data-warning={warning || undefined} className="inline-flex size-8 items-center justify-center">
        <svg viewBox="0 0 20 20" className={cx("size-5 -rotate-90", warning ? "text-destructive" : "text-muted-foreground")}>
          <circle cx="10" cy="10" r={RADIUS} fill="none" stroke="currentColor" strokeOpacity={0.2} strokeWidth="2.5" />
          <circle
            cx="10"
            cy="10"
            r={RADIUS}
            fill="none"
            stroke="currentColor"
            strokeWidth="2.5"
            strokeDasharray={CIRCUMFERENCE}
            strokeDashoffset={CIRCUMFERENCE * (1 - percent / 100)}
            strokeLinecap="round"
          />
        </svg>
      </span>
    </Tooltip>
  );
}
