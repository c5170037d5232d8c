// Search of the catalog by label or reference, lower-cased the French way.

export function matchesQuery(item: { label: string; reference: string | null }, query: string): boolean {
  const q = query.trim().toLocaleLowerCase('fr');
  if (q === '') return true;
  return item.label.toLocaleLowerCase('fr').includes(q) || (item.reference ?? '').toLocaleLowerCase('fr').includes(q);
}
