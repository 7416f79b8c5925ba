// A fenced code block drawn inline: highlighted once its grammar has loaded (plain until then,
// and for languages outside the list), with a copy control and no line numbers.
import { Check, Copy } from "lucide-react";
import { memo, useEffect, useState } from "react";
import { cx } from "../../ui";
import { highlightedLanguage } from "./codeLanguages";
import { highlightCode, recentlyHighlighted, type CodeLines } from "./highlighter";
import { useCodeTheme } from "./useCodeTheme";

export interface CodeBlockProps {
  code: string;
  lang: string;
  muted?: boolean;
  /** Leave the code unhighlighted (it is still being written). */
  plain?: boolean;
}

const COPIED_MS = 1_500;

function useHighlighted(code: string, lang: string, plain: boolean): CodeLines | null {
  const theme = useCodeTheme();
  const grammar = plain ? null : highlightedLanguage(lang);
  const [result, setResult] = useState<{ key: string; lines: CodeLines } | null>(null);
  const key = `${theme}\u0000${grammar}\u0000${code}`;
  const recent = grammar === null ? null : recentlyHighlighted(code, grammar, theme);
  useEffect(() => {
    if (grammar === null || recent !== null) return;
    let live = true;
    highlightCode(code, grammar, theme).then(
      (lines) => live && setResult({ key, lines }),
      // A grammar that fails to load leaves the code plain; it is still readable.
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [code, grammar, theme, key, recent]);
  if (grammar === null) return null;
  return recent ?? (result?.key === key ? result.lines : null);
}

function CopyCodeButton({ code }: { code: string }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = () => {
    void navigator.clipboard?.writeText(code).then(
      () => setCopied(true),
      () => undefined,
    );
  };
  return (
    <button
      type="button"
      onClick={copy}
      aria-label={copied ? "Copied" : "Copy code"}
      title={copied ? "Copied" : "Copy code"}
      className="absolute top-1.5 right-1.5 rounded-md p-1.5 text-muted-foreground opacity-70 transition hover:bg-accent hover:opacity-100 focus-visible:opacity-100 [&_svg]:size-3.5"
    >
      {copied ? <Check aria-hidden="true" /> : <Copy aria-hidden="true" />}
    </button>
  );
}

export const CodeBlock = memo(function CodeBlock({ code, lang, muted = false, plain = false }: CodeBlockProps) {
  const lines = useHighlighted(code, lang, plain);
  return (
    <div className={cx("group relative my-2 rounded-lg border border-border bg-muted/40", muted && "text-xs")}>
      <pre className={cx("overflow-x-auto p-3 pr-10 font-mono leading-relaxed", muted ? "text-xs" : "text-[13px]")}>
        <code data-language={highlightedLanguage(lang) ?? "text"}>
          {lines === null
            ? code
            : lines.map((line, index) => (
                <span key={index} className="block min-h-[1lh]">
                  {line.map((token, at) => (
                    <span key={at} style={{ color: token.color, fontStyle: (token.fontStyle ?? 0) & 1 ? "italic" : undefined }}>
                      {token.content}
                    </span>
                  ))}
                </span>
              ))}
        </code>
      </pre>
      <CopyCodeButton code={code} />
    </div>
  );
});
