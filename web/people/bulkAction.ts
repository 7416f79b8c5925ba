// One action over several selected rows: the calls run side by side, and only the rows whose
// call failed stay selected, with one sentence saying how many.

export type BulkVerb = "remove" | "accept" | "decline";

export function bulkFailureText(verb: BulkVerb, failed: number): string {
  return failed === 1 ? `Could not ${verb} 1 person.` : `Could not ${verb} ${failed} people.`;
}

export interface BulkOutcome {
  failedIds: string[];
  /** The sentence for the failures; null when every call went through. */
  message: string | null;
}

export async function runBulk(verb: BulkVerb, ids: readonly string[], act: (id: string) => Promise<unknown>): Promise<BulkOutcome> {
  const results = await Promise.allSettled(ids.map((id) => act(id)));
  const failedIds = ids.filter((_, index) => results[index]?.status === "rejected");
  return { failedIds, message: failedIds.length > 0 ? bulkFailureText(verb, failedIds.length) : null };
}

export const removeQuestion = (count: number): string => (count === 1 ? "Remove 1 person?" : `Remove ${count} people?`);
