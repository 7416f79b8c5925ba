// The frame of every sign-in view: the app icon, the view's title and words, the notices and
// the view's own fields. A new view starts at the top of the page.
import { useEffect, type ReactNode } from "react";
import { Card } from "../../../ui";
import { Banner } from "./Banner";

export interface SignInCardProps {
  title: string;
  /** Shown above the title in small capitals, for views that need a label ("Two-factor authentication"). */
  label?: string;
  description?: ReactNode;
  error: string | null;
  success: string | null;
  children?: ReactNode;
  footer?: ReactNode;
}

export function SignInCard({ title, label, description, error, success, children, footer }: SignInCardProps) {
  useEffect(() => {
    window.scrollTo?.(0, 0);
  }, [title]);
  return (
    <main className="flex min-h-full items-start justify-center px-4 py-10 sm:items-center">
      <Card className="w-full max-w-sm p-6">
        <div className="mb-5 flex flex-col items-center gap-3 text-center">
          <img src="/icon-192.png" alt="" className="size-10 rounded-xl" />
          {label && <p className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{label}</p>}
          <h1 className="text-xl font-semibold tracking-tight">{title}</h1>
          {description && <p className="text-sm text-muted-foreground">{description}</p>}
        </div>
        <div className="flex flex-col gap-4">
          <Banner kind="error" text={error} />
          <Banner kind="success" text={success} />
          {children}
        </div>
        {footer && <div className="mt-5 flex flex-col items-center gap-2 text-center text-sm text-muted-foreground">{footer}</div>}
      </Card>
    </main>
  );
}
