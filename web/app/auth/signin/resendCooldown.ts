// After a code is sent, a new one can be asked for only after 30 seconds; the link says how
// long is left, counting down each second.
import { useCallback, useEffect, useState } from "react";

export const RESEND_COOLDOWN_S = 30;

export function resendLabel(secondsLeft: number): string {
  return secondsLeft > 0 ? `Send a new code in ${secondsLeft}s` : "Send a new code";
}

export function secondsLeft(endsAt: number, now: number): number {
  return Math.max(0, Math.ceil((endsAt - now) / 1000));
}

export function useResendCooldown(): { secondsLeft: number; start(): void } {
  const [endsAt, setEndsAt] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const left = secondsLeft(endsAt, now);

  useEffect(() => {
    if (left <= 0) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [left]);

  const start = useCallback(() => {
    const started = Date.now();
    setNow(started);
    setEndsAt(started + RESEND_COOLDOWN_S * 1000);
  }, []);

  return { secondsLeft: left, start };
}
