// Images in a reply load only from sources that cannot be used to track the user; any other
// image is replaced by its alternative text.
import { currentPage, imageSourceAllowed } from "./linkPolicy";

export function ReplyImage({ src, alt }: { src?: string; alt?: string }) {
  if (!imageSourceAllowed(src, currentPage())) return alt ? <span>{alt}</span> : null;
  return <img src={src} alt={alt ?? ""} loading="lazy" className="my-2 max-h-96 max-w-full rounded-md" />;
}
