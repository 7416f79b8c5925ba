// Copies a text to the clipboard and says so for a moment.
import { Check, Copy } from "lucide-react";
import { useState } from "react";
import { Button } from "../../../ui";
import { reportError } from "../../../platform/errors/reportError";

export function CopyButton({ text, label }: { text: string; label: string }) {
  const [copied, setCopied] = useState(false);
  return (
    <Button
      variant="outline"
      size="sm"
      icon={copied ? <Check aria-hidden="true" /> : <Copy aria-hidden="true" />}
      onClick={() => {
        navigator.clipboard.writeText(text).then(
          () => {
            setCopied(true);
            setTimeout(() => setCopied(false), 2000);
          },
          (error) => reportError(error, { fallback: "Could not copy. Select the text and copy it yourself." }),
        );
      }}
    >
      {copied ? "Copied" : label}
    </Button>
  );
}
