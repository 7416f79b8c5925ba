// Handing bytes to the user as a file under a given name. Inside the shell on a touch device
// whose share sheet takes files, the file is shared (that is how such a device keeps a file);
// everywhere else the browser downloads it from an object URL freed once the download started.
import { isDesktopShell } from "../../platform/shell/native";
import { readItemContent } from "../itemRequests";
import { playDownloadCue } from "./downloadCue";

/** The object URL must outlive the click that starts the download. */
const URL_LIFETIME_MS = 1000;

function shareableFile(blob: Blob, name: string): File | null {
  if (!isDesktopShell() || typeof navigator === "undefined" || !(navigator.maxTouchPoints > 0)) return null;
  if (typeof navigator.share !== "function" || typeof navigator.canShare !== "function") return null;
  const file = new File([blob], name, { type: blob.type || "application/octet-stream" });
  return navigator.canShare({ files: [file] }) ? file : null;
}

export function downloadBlob(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), URL_LIFETIME_MS);
}

export async function saveBlobAsFile(blob: Blob, name: string): Promise<void> {
  const file = shareableFile(blob, name);
  if (file) {
    try {
      await navigator.share({ files: [file] });
      return;
    } catch (error) {
      // The user closed the share sheet: nothing more to do. Any other failure falls through.
      if (error instanceof DOMException && error.name === "AbortError") return;
    }
  }
  downloadBlob(blob, name);
}

/** Downloads an item's content under its title, with the download cue. */
export async function downloadItem(item: { id: string; title: string }): Promise<void> {
  const bytes = await readItemContent(item.id);
  await saveBlobAsFile(bytes, item.title);
  playDownloadCue();
}
