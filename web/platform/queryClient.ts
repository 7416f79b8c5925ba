// The one query client and its conventions. Cache keys start with the area and the active
// profile id (["vault", profile, "items"]), so switching profile never mixes data.
import { keepPreviousData, MutationCache, QueryCache, QueryClient } from "@tanstack/react-query";
import { reportError, reportSuccess } from "./errors/reportError";

declare module "@tanstack/react-query" {
  interface Register {
    queryMeta: {
      /** Toast a failure, but only once the query had data (a refresh that broke). */
      toastOnError?: boolean;
      errorTitle?: string;
    };
    mutationMeta: {
      /** Toast a failure unless `silent`. */
      toast?: boolean;
      silent?: boolean;
      errorTitle?: string;
      successMessage?: string;
    };
  }
}

export function queryRetryDelay(attempt: number): number {
  return Math.min(1000 * 2 ** attempt, 30_000);
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    queryCache: new QueryCache({
      onError(error, query) {
        if (query.meta?.toastOnError && query.state.data !== undefined) {
          reportError(error, { title: query.meta.errorTitle });
        }
      },
    }),
    mutationCache: new MutationCache({
      onError(error, _variables, _context, mutation) {
        if (mutation.meta?.toast && !mutation.meta.silent) reportError(error, { title: mutation.meta.errorTitle });
      },
      onSuccess(_data, _variables, _context, mutation) {
        if (mutation.meta?.successMessage) reportSuccess(mutation.meta.successMessage);
      },
    }),
    defaultOptions: {
      queries: {
        staleTime: 60_000,
        gcTime: 5 * 60_000,
        retry: 2,
        retryDelay: queryRetryDelay,
        refetchOnWindowFocus: true,
        refetchIntervalInBackground: false,
        placeholderData: keepPreviousData,
      },
      mutations: { retry: false },
    },
  });
}
