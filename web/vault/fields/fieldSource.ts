// Where a file field's file comes from.
export type FieldSource = "upload" | "existing";

export const SOURCES: ReadonlyArray<{ value: FieldSource; label: string }> = [
  { value: "upload", label: "Upload" },
  { value: "existing", label: "Choose existing" },
];
