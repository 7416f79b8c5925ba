// The notice at the top of a sign-in view: an error or a success. A new notice is scrolled into
// the middle of the view so it is seen on a small screen with the keyboard open.
import { useEffect, useRef } from "react";
import { cx } from "../../../ui";

export function Banner({ kind, text }: { kind: "error" | "success"; text: string | null }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (text) ref.current?.scrollIntoView?.({ block: "center", behavior: "smooth" });
  }, [text]);
  if (!text) return null;
  return (
    <div
      ref={ref}
      role={kind === "error" ? "alert" : "status"}
      className={cx(
        "rounded-md border px-3 py-2 text-sm",
        kind === "error" ? "border-destructive/40 bg-destructive/10 text-destructive" : "border-emerald-500/40 bg-emerald-500/10 text-emerald-700 dark:text-emerald-300",
      )}
    >
      {text}
    </div>
  );
}
