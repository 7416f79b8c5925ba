// The web search card: the query in a browser-like bar, then the answer and the first results,
// each with its site, a trail of its path, a title that opens in the system browser and a snippet.
import { Search } from "lucide-react";
import { useMemo } from "react";
import { Skeleton } from "../../../ui";
import type { ToolEntry } from "../../types";
import { parseSearchListing, type SearchResult } from "../searchResults";
import { SafeLink } from "../SafeLink";
import { safeLink } from "../toolOutput";
import { cardOutput, plural, textList } from "./cardData";
import { CardFrame } from "./CardFrame";

const SHOWN = 4;

function site(url: string): { host: string; trail: string } | undefined {
  try {
    const parsed = new URL(url);
    const host = parsed.hostname.replace(/^www\./, "");
    const segments = parsed.pathname.split("/").filter(Boolean).map((segment) => {
      try {
        return decodeURIComponent(segment);
      } catch {
        return segment;
      }
    });
    return { host, trail: [host, ...segments].join(" › ") };
  } catch {
    return undefined;
  }
}

function Result({ result }: { result: SearchResult }) {
  const where = site(result.url);
  const image = safeLink(result.image);
  return (
    <li className="flex gap-2 py-1.5">
      <span aria-hidden="true" className="mt-0.5 inline-flex size-5 shrink-0 items-center justify-center rounded-full bg-muted text-[10px] font-semibold uppercase text-muted-foreground">
        {where?.host.charAt(0) ?? "?"}
      </span>
      <div className="min-w-0 flex-1">
        {where && <p className="truncate text-[11px] text-muted-foreground">{where.trail}</p>}
        <SafeLink url={result.url} className="line-clamp-1 text-sm font-medium">
          {result.title}
        </SafeLink>
        {result.snippet && <p className="line-clamp-2 text-muted-foreground">{result.snippet}</p>}
      </div>
      {image && (
        <img
          src={image}
          alt=""
          loading="lazy"
          referrerPolicy="no-referrer"
          onError={(event) => (event.currentTarget.hidden = true)}
          className="size-12 shrink-0 rounded object-cover"
        />
      )}
    </li>
  );
}

export function WebSearchCard({ entry }: { entry: ToolEntry }) {
  const card = entry.card!;
  const query = [...textList(card.args.queries), ...textList(card.args.query), ...textList(card.args.q)][0] ?? "";
  const listing = useMemo(() => parseSearchListing(cardOutput(card).text), [card]);
  const count = listing.results.length;
  const bar = (
    <div className="flex items-center gap-1.5 rounded-full border border-border bg-background px-2.5 py-1">
      <Search aria-hidden="true" className="size-3 shrink-0 text-muted-foreground" />
      <span className="truncate text-foreground">{query || "Search"}</span>
    </div>
  );
  return (
    <CardFrame
      entry={entry}
      title={bar}
      aside={entry.status === "done" && count > 0 ? (count === 1 ? "1 result" : `About ${count} results`) : undefined}
      failed="This search did not go through."
      running={
        <div className="flex flex-col gap-1.5 py-1">
          <Skeleton className="h-1 w-full rounded-full" />
          <Skeleton className="h-3 w-2/3" />
        </div>
      }
    >
      {listing.answer && (
        <div className="mb-1 rounded-md bg-muted/60 px-2 py-1.5">
          <p className="font-medium text-foreground">Answer</p>
          <p className="line-clamp-4">{listing.answer}</p>
        </div>
      )}
      {count === 0 ? (
        <p className="text-muted-foreground">No results for “{query}”</p>
      ) : (
        <ul className="divide-y divide-border">
          {listing.results.slice(0, SHOWN).map((result, i) => (
            <Result key={`${i}-${result.url}`} result={result} />
          ))}
        </ul>
      )}
      {count > SHOWN && <p className="text-muted-foreground">{`${count - SHOWN} more ${plural(count - SHOWN, "result", "results")}`}</p>}
    </CardFrame>
  );
}
