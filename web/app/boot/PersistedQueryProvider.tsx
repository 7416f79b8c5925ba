// The query client, restored from the previous start's cache before any query subscribes, and
// saved again as it changes. `onRestored` fires once the restore has finished or failed (a
// blocked IndexedDB is no reason to hold the start).
import type { QueryClient } from "@tanstack/react-query";
import { PersistQueryClientProvider } from "@tanstack/react-query-persist-client";
import { useState, type ReactNode } from "react";
import { persistOptions } from "./persistedQueryCache";

export interface PersistedQueryProviderProps {
  client: QueryClient;
  onRestored(): void;
  children: ReactNode;
}

export function PersistedQueryProvider({ client, onRestored, children }: PersistedQueryProviderProps) {
  // Read once: the buster names the user this device remembered when the window opened.
  const [options] = useState(() => persistOptions());
  return (
    <PersistQueryClientProvider client={client} persistOptions={options} onSuccess={onRestored} onError={onRestored}>
      {children}
    </PersistQueryClientProvider>
  );
}
