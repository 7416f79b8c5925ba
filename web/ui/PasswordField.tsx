import { Eye, EyeOff } from "lucide-react";
import { useState, type ComponentPropsWithRef } from "react";
import { Field, fieldControlProps, useFieldIds, type FieldTextProps } from "./Field";
import { focusRing } from "./focusRing";
import { inputClassName } from "./inputStyles";
import { cx } from "./cx";

export interface PasswordFieldProps extends FieldTextProps, Omit<ComponentPropsWithRef<"input">, "children" | "type"> {
  className?: string;
}

/** A password input with a button that shows what was typed, for checking it before sending. */
export function PasswordField({ label, hideLabel, hint, error, id, className, autoComplete = "current-password", ...input }: PasswordFieldProps) {
  const ids = useFieldIds(id);
  const [visible, setVisible] = useState(false);
  const text = { label, hint, error };
  return (
    <Field ids={ids} hideLabel={hideLabel} className={className} {...text}>
      <div className="relative">
        <input
          {...input}
          type={visible ? "text" : "password"}
          autoComplete={autoComplete}
          spellCheck={false}
          autoCapitalize="off"
          {...fieldControlProps(ids, text, input["aria-describedby"])}
          className={inputClassName(error != null, "h-9 pr-10")}
        />
        <button
          type="button"
          onClick={() => setVisible((shown) => !shown)}
          aria-label={visible ? "Hide password" : "Show password"}
          aria-controls={ids.id}
          disabled={input.disabled}
          className={cx(
            "absolute inset-y-0 right-0 flex w-9 items-center justify-center rounded-r-md text-muted-foreground hover:text-foreground",
            focusRing,
          )}
        >
          {visible ? <EyeOff aria-hidden="true" className="size-4" /> : <Eye aria-hidden="true" className="size-4" />}
        </button>
      </div>
    </Field>
  );
}
