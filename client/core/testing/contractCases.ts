// Reads a shared table of cases from contracts/values (also read by the
// service's tests), for the table-driven tests of the core.
import { readFileSync } from 'node:fs';

export function contractCases<Case>(name: string): Case[] {
  const url = new URL(`../../../contracts/values/${name}.json`, import.meta.url);
  const table = JSON.parse(readFileSync(url, 'utf8')) as { about: string; cases: Case[] };
  return table.cases;
}
