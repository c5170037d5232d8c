import { sortKey } from './clientList';
import type { Client } from './clientRecord';

// Finding a client by what the owner remembers of them: a part of the name, the town or the
// e-mail address, accents and case aside.

const folded = (text: string): string => sortKey(text).trim();

/** Whether every word typed is found in the client's name, town or e-mail. */
export function clientMatches(client: Pick<Client, 'name' | 'city' | 'email'>, query: string): boolean {
  const words = folded(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const haystack = folded([client.name, client.city ?? '', client.email ?? ''].join(' '));
  return words.every((word) => haystack.includes(word));
}
