// One item's record for cards, names and the pane, read once and kept for five minutes per item
// id. Where no query client exists (a reply drawn outside the application frame) nothing is
// read and the callers show their fallbacks.
import { QueryClient, QueryClientContext, useQuery } from "@tanstack/react-query";
import { useContext } from "react";
import { vaultArtifactQuery } from "../queries";
import type { VaultItemRecord } from "../types";

const DETACHED = new QueryClient();

export function useItemRecord(itemId: string): { record: VaultItemRecord | undefined; reading: boolean } {
  const client = useContext(QueryClientContext);
  const { data, isPending } = useQuery({ ...vaultArtifactQuery(itemId), enabled: client !== undefined }, client ?? DETACHED);
  return { record: data, reading: client !== undefined && isPending };
}
