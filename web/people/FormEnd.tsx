// The end of a dialog's form: why the last try failed, then Cancel and the submit button.
import { Button, DialogClose } from "../ui";

export interface FormEndProps {
  failure: string | null;
  busy: boolean;
  label: string;
  busyLabel: string;
}

export function FormEnd({ failure, busy, label, busyLabel }: FormEndProps) {
  return (
    <>
      {failure ? (
        <p role="alert" className="text-sm text-destructive">
          {failure}
        </p>
      ) : null}
      <div className="flex justify-end gap-2">
        <DialogClose asChild>
          <Button variant="outline">Cancel</Button>
        </DialogClose>
        <Button type="submit" busy={busy} busyLabel={busyLabel}>
          {label}
        </Button>
      </div>
    </>
  );
}
