// The Vault's data layer: what the screens, the composer, the forms and the frame use.
export type * from "./types";
export { relativeTimeText } from "./relativeTime";
export { sizeText } from "./sizeText";
export { categoryLabel, isViewableKind, kindLabel } from "./itemView";
export { vaultKeys, invalidateItems, invalidateFolders, invalidateFoldersAndItems, invalidateVault } from "./vaultKeys";
export {
  INDEXING_REFRESH_MS,
  prefetchVaultForProfile,
  prefetchVaultScreen,
  vaultArtifactQuery,
  vaultFilingPreferenceQuery,
  vaultFoldersQuery,
  vaultHealthQuery,
  vaultItemSharesQuery,
  vaultItemsQuery,
  vaultMentionItemsQuery,
  vaultPendingSharesQuery,
  vaultSharedQuery,
} from "./queries";
export { useVaultHealth, type VaultHealthState } from "./useVaultHealth";
export { useVaultItems } from "./useVaultItems";
export { useVaultShared } from "./useVaultShared";
export { useVaultCapture, type VaultCapture } from "./useVaultCapture";
export { usePendingShareWorker } from "./usePendingShareWorker";
export { uploadVaultFileReturningItem } from "./uploadVaultFileReturningItem";
export { UPLOAD_CANCELLED, UploadCancelledError } from "./uploadFiles";
export { mayHaveMoreMentions, searchMentionItems } from "./mentionSearch";
export { createItem, readItem, readItemContent, updateItem } from "./itemRequests";
export { moveItemToFolder, removeItem, renameItem, retryItemIndexing } from "./itemChanges";
export { addFolder, moveFolderUnder, removeFolder, renameFolderTo } from "./folderChanges";
export { buildFolderTree, subtreeIds } from "./folderTree";
export { revokeShare, shareItem, type ShareTarget } from "./itemSharing";
export { previewScope, shareByScope, type ShareScope } from "./scopeSharing";
export { readGrantedItem } from "./grantRequests";
export { readSharedItem } from "./shareRequests";
export { sharedItemText } from "./sharedItemText";
export { FILING_PREFERENCE_MAX, saveFilingPreference } from "./organizationRequests";
export { organizeFiles } from "./organize";
export { VaultItemField, type VaultItemFieldProps } from "./fields/VaultItemField";
export { VaultItemMultiField, type VaultItemMultiFieldProps } from "./fields/VaultItemMultiField";
export { fileTypeRefusal } from "./fields/fileTypeRefusal";
export { DropZone, type DropZoneProps } from "./screen/DropZone";
export { UploadList, type UploadListProps } from "./screen/UploadList";
export { VaultFileViewer, type VaultFileViewerProps } from "./viewers/VaultFileViewer";
export { OpenInAppButton } from "./viewers/OpenInAppButton";
export { ArtifactPane } from "./viewers/ArtifactPane";
export { ArtifactPaneProvider } from "./viewers/ArtifactPaneProvider";
export { useArtifactPane } from "./viewers/artifactPaneContext";
export { VaultArtifactChip, type VaultArtifactChipProps } from "./viewers/VaultArtifactChip";
export { VaultSourceLink } from "./viewers/VaultSourceLink";
export { useItemOpener } from "./viewers/useItemOpener";
export { VaultItemName } from "./viewers/VaultItemName";
export { FileCardPreview } from "./viewers/FileCardPreview";
export { downloadBlob, saveBlobAsFile } from "./viewers/saveFile";
export { mediaKindOf } from "./viewers/mediaKind";
