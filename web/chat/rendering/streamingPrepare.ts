// While a reply streams its links may be half written: Vault download links are taken out
// (their item is shown once the reply is complete) and deliverable links are disarmed so a
// half-written token can never be followed.
import { DELIVERABLE_BARE_ADDRESS, DELIVERABLE_MARKDOWN_LINK, DELIVERABLE_PATH } from "./deliverableLinks";
import { VAULT_DOWNLOAD_LINK } from "./vaultDownloadLinks";

export function prepareStreamingText(text: string): string {
  let prepared = text;
  if (prepared.includes("/vault-download?")) {
    prepared = prepared.replace(VAULT_DOWNLOAD_LINK, (_whole, label: string | undefined) => label ?? "");
  }
  if (prepared.includes(DELIVERABLE_PATH)) {
    // One pass over both forms, so a Markdown link's own address is not disarmed a second time.
    const either = new RegExp(`${DELIVERABLE_MARKDOWN_LINK.source}|${DELIVERABLE_BARE_ADDRESS.source}`, "g");
    prepared = prepared.replace(either, (whole, label: string | undefined) =>
      label !== undefined ? `[${label}](about:blank)` : `\`${whole}\``,
    );
  }
  return prepared;
}
