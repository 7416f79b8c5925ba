import type { ComponentPropsWithRef } from "react";
import { Field, fieldControlProps, useFieldIds, type FieldTextProps } from "./Field";
import { inputClassName } from "./inputStyles";

export interface TextareaProps extends FieldTextProps, Omit<ComponentPropsWithRef<"textarea">, "children"> {
  className?: string;
}

export function Textarea({ label, hideLabel, hint, error, id, className, rows = 4, ...textarea }: TextareaProps) {
  const ids = useFieldIds(id);
  const text = { label, hint, error };
  return (
    <Field ids={ids} hideLabel={hideLabel} className={className} {...text}>
      <textarea
        rows={rows}
        {...textarea}
        {...fieldControlProps(ids, text, textarea["aria-describedby"])}
        className={inputClassName(error != null, "min-h-16 resize-y py-2 leading-relaxed")}
      />
    </Field>
  );
}
