// A streaming reply's text as the blocks to draw. Chunks often arrive several to a frame (the
// socket delivers bursts, and a busy window falls behind), so the newest text is looked at once
// per frame, just before it is painted. The open block is then drawn only when its pace allows
// (see OpenBlockPace); a frame that would draw nothing new costs no rendering at all, and text
// held back is drawn from a timer when nothing more arrives. Each block is given the reference
// definitions it uses from the rest of the reply (see StreamedDefinitions).
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { BlockSplitter, type Blocks } from "./markdownBlocks";
import { OpenBlockPace } from "./openBlockPace";
import { StreamedDefinitions } from "./referenceDefinitions";

export class StreamedBlocks {
  private readonly splitter = new BlockSplitter();
  private readonly pace = new OpenBlockPace();
  private readonly definitions = new StreamedDefinitions();

  /** The blocks to draw for `text` now, and when held-back text is due (null when none is). */
  read(text: string, now = performance.now()): { blocks: Blocks; dueInMs: number | null } {
    const { finished, open } = this.splitter.update(text);
    const { text: shownOpen, dueInMs } = this.pace.next(finished.length, open, now);
    return { blocks: this.definitions.attach({ finished, open: shownOpen }), dueInMs };
  }
}

export function useStreamingBlocks(content: string): Blocks {
  const streamed = useRef<StreamedBlocks | null>(null);
  streamed.current ??= new StreamedBlocks();
  const [shown, setShown] = useState(() => streamed.current!.read(content).blocks);
  const latest = useRef(content);
  const shownRef = useRef(shown);
  const frame = useRef<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    latest.current = content;
    if (frame.current !== null) return;
    const draw = () => {
      frame.current = null;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
      const { blocks, dueInMs } = streamed.current!.read(latest.current);
      if (dueInMs !== null) timer.current = setTimeout(draw, dueInMs);
      const before = shownRef.current;
      if (blocks.finished === before.finished && blocks.open === before.open) return;
      shownRef.current = blocks;
      // Rendered inside the frame callback, so the paint that follows shows it.
      flushSync(() => setShown(blocks));
    };
    frame.current = requestAnimationFrame(draw);
  }, [content]);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      if (timer.current !== null) clearTimeout(timer.current);
      frame.current = null;
      timer.current = null;
    },
    [],
  );

  return shown;
}
