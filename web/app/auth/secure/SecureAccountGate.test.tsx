import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen } from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeFetch, json } from "../../../platform/testing/fakeFetch";
import { SecureAccountGate } from "./SecureAccountGate";

afterEach(cleanup);

/** The application, counting how often it is mounted. */
function App({ onMount }: { onMount(): void }) {
  useEffect(onMount, [onMount]);
  return <p>the application</p>;
}

function withClient(children: ReactNode) {
  return <QueryClientProvider client={new QueryClient()}>{children}</QueryClientProvider>;
}

describe("SecureAccountGate", () => {
  it.each([
    ["not required", false, "the application"],
    ["required", true, "Secure your account"],
  ])("keeps the remembered user's window mounted while the check runs (%s)", async (_name, required, shown) => {
    const answer = deferred<Response>();
    fakeFetch(() => answer.promise);
    const mounted = vi.fn();
    const view = render(withClient(<SecureAccountGate sessionId={null}><App onMount={mounted} /></SecureAccountGate>));
    expect(screen.getByText("the application")).toBeTruthy();

    // The live session arrives; the service has not answered the status yet.
    view.rerender(withClient(<SecureAccountGate sessionId="session-1"><App onMount={mounted} /></SecureAccountGate>));
    expect(screen.getByText("the application")).toBeTruthy();
    answer.resolve(json({ required }));

    expect(await screen.findByText(shown)).toBeTruthy();
    expect(mounted).toHaveBeenCalledTimes(1);
  });
});
