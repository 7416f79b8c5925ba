// A set with one member put in or taken out, as a new set: how the lists' check boxes update
// their selection state.
export function withMembership<T>(set: ReadonlySet<T>, member: T, present: boolean): Set<T> {
  const next = new Set(set);
  if (present) next.add(member);
  else next.delete(member);
  return next;
}
