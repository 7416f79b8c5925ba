// A person's picture, or their initials while there is none or it fails to load.
import { useState } from "react";
import { cx } from "./cx";
import { initials } from "./initials";

const SIZES = { sm: "size-6 text-[0.625rem]", md: "size-8 text-xs", lg: "size-12 text-base" } as const;

export interface AvatarProps {
  /** The person's name (or e-mail address); the avatar's accessible name and the initials' source. */
  name: string;
  src?: string | null;
  size?: keyof typeof SIZES;
  className?: string;
}

export function Avatar({ name, src, size = "md", className }: AvatarProps) {
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  const frame = cx("inline-flex shrink-0 items-center justify-center overflow-hidden rounded-full bg-muted font-semibold text-muted-foreground select-none", SIZES[size], className);
  if (src && failedSrc !== src) {
    return (
      <span className={frame}>
        <img src={src} alt={name} className="size-full object-cover" referrerPolicy="no-referrer" onError={() => setFailedSrc(src)} />
      </span>
    );
  }
  return (
    <span role="img" aria-label={name} className={frame}>
      <span aria-hidden="true">{initials(name)}</span>
    </span>
  );
}
