// The form of every sign-in view: the screen checks fields itself (the browser's own bubbles
// would say it differently), and Enter runs the view's action instead of loading a page.
import type { ReactNode } from "react";

export function SignInForm({ onSubmit, children }: { onSubmit(): unknown; children: ReactNode }) {
  return (
    <form
      noValidate
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        void onSubmit();
      }}
    >
      {children}
    </form>
  );
}
