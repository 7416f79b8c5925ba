// The narrow layout's bar above the screen: the menu button (or the screen's back action)
// and the screen's title.
import { ChevronLeft, Menu } from "lucide-react";
import { IconButton } from "../../ui";
import { useAppStore } from "../../navigation/appStore";

export function TopBar() {
  const mobileBack = useAppStore((state) => state.mobileBack);
  const mobileTitle = useAppStore((state) => state.mobileTitle);
  const setMobileTitleSlot = useAppStore((state) => state.setMobileTitleSlot);
  const setMobileActionsSlot = useAppStore((state) => state.setMobileActionsSlot);
  const openDrawer = useAppStore((state) => state.setNavDrawerOpen);

  return (
    <header className="flex h-14 shrink-0 items-center gap-2 border-b border-border bg-background px-2 pt-[env(safe-area-inset-top)]">
      {mobileBack ? (
        <IconButton label="Back" icon={<ChevronLeft />} onClick={mobileBack} tooltip={false} />
      ) : (
        <IconButton label="Open navigation" icon={<Menu />} onClick={() => openDrawer(true)} tooltip={false} />
      )}
      <div ref={setMobileTitleSlot} className="flex min-w-0 flex-1 items-center">
        {mobileTitle && <h1 className="truncate text-base font-semibold">{mobileTitle}</h1>}
      </div>
      <div ref={setMobileActionsSlot} className="flex items-center gap-1" />
    </header>
  );
}
