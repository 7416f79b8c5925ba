// Reads a reply aloud through the system's speech synthesis, in pieces short enough for every
// engine. Starting cancels whatever was being read; leaving the screen stops it.
import { Square, Volume2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { IconButton } from "../../../ui";
import { speechText, utterances } from "./speechText";

export function speechAvailable(): boolean {
  return typeof window !== "undefined" && "speechSynthesis" in window && typeof window.SpeechSynthesisUtterance === "function";
}

export function ReadAloudButton({ text }: { text: string }) {
  const [speaking, setSpeaking] = useState(false);
  const speakingRef = useRef(false);
  const button = useRef<HTMLButtonElement>(null);

  const stop = () => {
    if (!speakingRef.current) return;
    speakingRef.current = false;
    setSpeaking(false);
    window.speechSynthesis.cancel();
  };

  useEffect(() => {
    const element = button.current;
    if (!element || typeof IntersectionObserver !== "function") return stop;
    const observer = new IntersectionObserver(([entry]) => {
      if (!entry.isIntersecting) stop();
    });
    observer.observe(element);
    return () => {
      observer.disconnect();
      stop();
    };
  }, []);

  const start = () => {
    const synth = window.speechSynthesis;
    synth.cancel();
    const pieces = utterances(speechText(text));
    if (pieces.length === 0) return;
    const end = () => {
      speakingRef.current = false;
      setSpeaking(false);
    };
    pieces.forEach((piece, index) => {
      const utterance = new SpeechSynthesisUtterance(piece);
      utterance.onerror = end;
      if (index === pieces.length - 1) utterance.onend = end;
      synth.speak(utterance);
    });
    speakingRef.current = true;
    setSpeaking(true);
  };

  return (
    <IconButton
      ref={button}
      size="sm"
      label={speaking ? "Stop reading" : "Read aloud"}
      icon={speaking ? <Square className="size-3.5" /> : <Volume2 className="size-3.5" />}
      onClick={speaking ? stop : start}
    />
  );
}
