import "@fontsource-variable/inter";
import "@fontsource-variable/jetbrains-mono";
import "./styles.css";
import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { Toaster } from "sonner";
import { createQueryClient } from "./client/queryClient";
import { hideSplashAfterPaint } from "./splash";

const queryClient = createQueryClient();

function Home() {
  useEffect(hideSplashAfterPaint, []);
  return (
    <main className="flex h-full items-center justify-center">
      <h1 className="text-2xl font-semibold tracking-tight">Velto</h1>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <Home />
      <Toaster position="bottom-center" closeButton richColors />
    </QueryClientProvider>
  </StrictMode>,
);
