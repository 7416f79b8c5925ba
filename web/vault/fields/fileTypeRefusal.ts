// Whether a file fits a field's `accept` list ("…pdf,image/*,text/csv"), and the sentence
// when it does not. An empty list takes every file.

export function acceptParts(accept: string | undefined): string[] {
  return (accept ?? "")
    .split(",")
    .map((part) => part.trim().toLowerCase())
    .filter((part) => part !== "");
}

function matches(part: string, file: Pick<File, "name" | "type">): boolean {
  const name = file.name.toLowerCase();
  const type = file.type.toLowerCase();
  if (part.startsWith(".")) return name.endsWith(part);
  if (part.endsWith("/*")) return type.startsWith(part.slice(0, -1));
  return type === part;
}

export function fileTypeRefusal(file: Pick<File, "name" | "type">, accept: string | undefined): string | null {
  const parts = acceptParts(accept);
  if (parts.length === 0 || parts.some((part) => matches(part, file))) return null;
  const extensions = parts.filter((part) => part.startsWith("."));
  return `That file is not accepted here. Choose a ${(extensions.length > 0 ? extensions : parts).join(", ")} file.`;
}

const NAME_LIMIT = 90;

/** Long names keep their extension: the start, "…", then ".pdf". */
export function shortFileName(name: string): string {
  if (name.length <= NAME_LIMIT) return name;
  const dot = name.lastIndexOf(".");
  const extension = dot > 0 && dot < name.length - 1 ? name.slice(dot) : "";
  const keep = NAME_LIMIT - extension.length - 1;
  if (!extension || keep <= 0) return name.slice(0, NAME_LIMIT);
  return `${name.slice(0, keep)}…${extension}`;
}
