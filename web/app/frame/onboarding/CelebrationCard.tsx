// Shown once the first job is done: what it did, and the way into the application.
import { PartyPopper } from "lucide-react";
import { Button, Card } from "../../../ui";
import type { FirstJob } from "./firstJob";

export interface CelebrationCardProps {
  job: FirstJob;
  onOpen(): void;
  onBackToChat(): void;
}

export function CelebrationCard({ job, onOpen, onBackToChat }: CelebrationCardProps) {
  return (
    <div className="absolute inset-x-0 bottom-0 z-20 flex justify-center p-4">
      <Card role="dialog" aria-label={job.headline} className="flex w-full max-w-md flex-col gap-4 p-5 shadow-xl">
        <div className="flex items-start gap-3">
          <PartyPopper aria-hidden="true" className="mt-0.5 size-6 shrink-0 text-primary" />
          <div className="flex flex-col gap-1">
            <h2 className="text-base font-semibold">{job.headline}</h2>
            {job.detail && <p className="text-sm text-muted-foreground">{job.detail}</p>}
          </div>
        </div>
        <div className="flex flex-wrap justify-end gap-2">
          <Button variant="ghost" onClick={onBackToChat}>
            Back to the chat
          </Button>
          <Button onClick={onOpen}>Open Velto</Button>
        </div>
      </Card>
    </div>
  );
}
