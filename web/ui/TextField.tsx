import type { ComponentPropsWithRef } from "react";
import { Field, fieldControlProps, useFieldIds, type FieldTextProps } from "./Field";
import { inputClassName } from "./inputStyles";

export interface TextFieldProps extends FieldTextProps, Omit<ComponentPropsWithRef<"input">, "children"> {
  /** Classes for the outer frame; `inputClassName` styles the input itself. */
  className?: string;
  inputClassName?: string;
}

export function TextField({ label, hideLabel, hint, error, id, className, inputClassName: inputClass, ...input }: TextFieldProps) {
  const ids = useFieldIds(id);
  const text = { label, hint, error };
  return (
    <Field ids={ids} hideLabel={hideLabel} className={className} {...text}>
      <input
        type="text"
        {...input}
        {...fieldControlProps(ids, text, input["aria-describedby"])}
        className={inputClassName(error != null, `h-9 ${inputClass ?? ""}`)}
      />
    </Field>
  );
}
