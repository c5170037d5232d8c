/// <reference types="vite/client" />
// Reads a shared table of the company setup from contracts/ (also read by the service's tests).
type Table = { about: string; cases: unknown[] };

const tables = import.meta.glob<Table>('../../../contracts/company_*.json', { eager: true, import: 'default' });

export function companyCases<Case>(name: string): Case[] {
  const table = tables[`../../../contracts/${name}.json`];
  if (!table) throw new Error(`no table of cases named ${name}`);
  return table.cases as Case[];
}
