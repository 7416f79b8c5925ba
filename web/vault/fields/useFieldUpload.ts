// Uploading straight from a form field: each file is checked against the field's accept
// list, then stored; progress is the mean over the files on their way.
import { useState } from "react";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { track } from "../../telemetry/analytics";
import { uploadVaultFileReturningItem } from "../uploadVaultFileReturningItem";
import type { UploadedVaultItem } from "../types";
import { fileTypeRefusal } from "./fileTypeRefusal";

export function useFieldUpload(accept: string | undefined, failure: string) {
  const [progress, setProgress] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);

  const upload = async (files: File[]): Promise<UploadedVaultItem[]> => {
    const refusal = files.map((file) => fileTypeRefusal(file, accept)).find((text) => text !== null);
    if (refusal) {
      setError(refusal);
      return [];
    }
    setError(null);
    const each = files.map(() => 0);
    setProgress(0);
    try {
      const items = await Promise.all(
        files.map((file, index) =>
          uploadVaultFileReturningItem(file, (value) => {
            each[index] = value;
            setProgress(Math.round(each.reduce((sum, p) => sum + p, 0) / each.length));
          }),
        ),
      );
      track("files_uploaded", { count: items.length, where: "field" });
      return items;
    } catch (failed) {
      setError(friendlyAreaErrorMessage("savedItems", failed, failure));
      return [];
    } finally {
      setProgress(null);
    }
  };

  return { upload, uploading: progress !== null, progress: progress ?? 0, error };
}
