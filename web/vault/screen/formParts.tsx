// Small pieces the Vault's dialogs and fields share: the failure line under a form, the
// Cancel / confirm pair, and a two- or three-way switch.
import { Button, cx, DialogClose } from "../../ui";

export function ErrorLine({ error }: { error: string | null | undefined }) {
  if (!error) return null;
  return (
    <p role="alert" className="text-sm text-destructive">
      {error}
    </p>
  );
}

export interface DialogActionsProps {
  submitLabel: string;
  busyLabel: string;
  busy: boolean;
  disabled?: boolean;
  /** Without it the confirm button submits the form it stands in. */
  onSubmit?(): void;
}

export function DialogActions({ submitLabel, busyLabel, busy, disabled, onSubmit }: DialogActionsProps) {
  return (
    <div className="flex justify-end gap-2">
      <DialogClose asChild>
        <Button variant="outline" disabled={busy}>
          Cancel
        </Button>
      </DialogClose>
      <Button type={onSubmit ? "button" : "submit"} busy={busy} busyLabel={busyLabel} disabled={disabled} onClick={onSubmit}>
        {submitLabel}
      </Button>
    </div>
  );
}

export interface ChoiceSwitchProps<T extends string> {
  label: string;
  options: ReadonlyArray<{ value: T; label: string; disabled?: boolean }>;
  value: T;
  disabled?: boolean;
  onChange(value: T): void;
}

export function ChoiceSwitch<T extends string>({ label, options, value, disabled, onChange }: ChoiceSwitchProps<T>) {
  return (
    <div role="radiogroup" aria-label={label} className="inline-flex self-start rounded-lg border border-border p-0.5 text-sm">
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="radio"
          aria-checked={value === option.value}
          disabled={disabled || option.disabled}
          onClick={() => onChange(option.value)}
          className={cx("rounded-md px-3 py-1 disabled:opacity-50", value === option.value && "bg-primary text-primary-foreground")}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
