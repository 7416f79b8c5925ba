// The welcome over the chat until the assistant says its first words: the app icon breathing
// and a waiting indicator. It fades out, then leaves the chat alone.
import { useEffect, useRef, useState } from "react";
import { Spinner } from "../../../ui";
import { onAssistantReply } from "./assistantSignals";

const FADE_MS = 600;

function prefersReducedMotion(): boolean {
  return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}

export function OnboardingIntro() {
  const [phase, setPhase] = useState<"shown" | "fading" | "gone">("shown");
  const icon = useRef<HTMLImageElement>(null);

  useEffect(() => onAssistantReply(() => setPhase((current) => (current === "shown" ? "fading" : current))), []);

  useEffect(() => {
    if (phase !== "fading") return;
    const timer = setTimeout(() => setPhase("gone"), prefersReducedMotion() ? 0 : FADE_MS);
    return () => clearTimeout(timer);
  }, [phase]);

  useEffect(() => {
    const element = icon.current;
    if (!element || typeof element.animate !== "function" || prefersReducedMotion()) return;
    const breathing = element.animate([{ transform: "scale(1)" }, { transform: "scale(1.06)" }, { transform: "scale(1)" }], {
      duration: 3200,
      iterations: Number.POSITIVE_INFINITY,
      easing: "ease-in-out",
    });
    // Cancelling rejects `finished`; nothing waits on it.
    breathing.finished.catch(() => undefined);
    return () => breathing.cancel();
  }, []);

  if (phase === "gone") return null;
  return (
    <div
      role="status"
      aria-label="Getting Velto ready"
      className="absolute inset-0 z-10 flex flex-col items-center justify-center gap-6 bg-background transition-opacity"
      style={{ opacity: phase === "fading" ? 0 : 1, transitionDuration: `${FADE_MS}ms` }}
    >
      <img ref={icon} src="/icon-192.png" alt="" className="size-20 rounded-2xl shadow-lg" />
      <Spinner />
    </div>
  );
}
