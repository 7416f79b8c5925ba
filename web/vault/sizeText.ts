// File sizes as the upload queue and its limits speak of them.
const KIB = 1024;
const MIB = 1024 * 1024;

export function sizeText(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(1)} KB`;
  return `${(bytes / MIB).toFixed(1)} MB`;
}
