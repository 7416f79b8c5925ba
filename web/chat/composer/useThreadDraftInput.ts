// The composer's text, kept per thread: switching threads loads that thread's draft, and every
// change is stored at once under the current thread.
import { useEffect, useRef, useState } from "react";
import { draftKey, forgetUnsavedThreadDraft, inputOnThreadChange, readDraft, writeDraft, type DraftPlace } from "./drafts";

let startedOnce = false;

export function useThreadDraftInput(sessionId: string | null, incognito: boolean, openCounter: number): [string, (text: string) => void] {
  const key = draftKey(sessionId, incognito);
  const [input, setInput] = useState(() => readDraft(key));
  const place = useRef<DraftPlace>({ key, openCounter });

  useEffect(() => {
    if (startedOnce) return;
    startedOnce = true;
    forgetUnsavedThreadDraft();
  }, []);

  useEffect(() => {
    const previous = place.current;
    place.current = { key, openCounter };
    const replacement = inputOnThreadChange(previous, { key, openCounter }, input, readDraft);
    if (replacement !== null && replacement !== input) {
      setInput(replacement);
      return;
    }
    if (key) writeDraft(key, input);
    // `input` is read on purpose only together with the place: a thread change must not
    // store the previous thread's text under the new key first.
  }, [key, openCounter, input]);

  return [input, setInput];
}
