// The category and priority pickers the new-task and settings dialogs share.
import { inputClassName } from "../ui/inputStyles";
import { NO_CATEGORY } from "./newTaskBody";
import { useTaskCategories } from "./taskHooks";
import { PRIORITY_LABELS } from "./taskText";

export function CategorySelect({ value, onChange }: { value: string; onChange(slug: string): void }) {
  const categories = useTaskCategories();
  return (
    <label className="flex flex-col gap-1.5 text-sm font-medium">
      Category
      <select className={inputClassName(false)} value={value} onChange={(event) => onChange(event.target.value)}>
        <option value={NO_CATEGORY}>General</option>
        {(categories.data ?? []).map((category) => (
          <option key={category.slug} value={category.slug}>
            {category.label}
          </option>
        ))}
      </select>
    </label>
  );
}

export function PrioritySelect({ value, onChange }: { value: number; onChange(priority: number): void }) {
  return (
    <label className="flex flex-col gap-1.5 text-sm font-medium">
      Priority
      <select className={inputClassName(false)} value={value} onChange={(event) => onChange(Number(event.target.value))}>
        {PRIORITY_LABELS.map((label, priority) => (
          <option key={label} value={priority}>
            {label}
          </option>
        ))}
      </select>
    </label>
  );
}
