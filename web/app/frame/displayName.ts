// How a person is named where the interface shows them: their name, else their address.

export function getDisplayName(user: { name?: string | null; email?: string | null } | null | undefined): string {
  const name = user?.name?.trim();
  return name || user?.email?.trim() || "";
}
