/// <reference types="vite/client" />
// Reads a shared table of cases from contracts/values (also read by the
// service's tests), for the table-driven tests of the core.
type Table = { about: string; cases: unknown[] };

const tables = import.meta.glob<Table>('../../../contracts/values/*.json', { eager: true, import: 'default' });

export function contractCases<Case>(name: string): Case[] {
  const table = tables[`../../../contracts/values/${name}.json`];
  if (!table) throw new Error(`no table of cases named ${name}`);
  return table.cases as Case[];
}
