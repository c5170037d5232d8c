// The allowed senders of the forwarding address as the owner types them: trimmed, in lower case,
// empty inputs dropped and repeats kept once; a value that is no address refuses the whole list.

/** Exactly one "@", no white space, something before it, and after it a dot with something on each side. */
export function looksLikeAddress(text: string): boolean {
  if (/\s/.test(text)) return false;
  const parts = text.split('@');
  if (parts.length !== 2) return false;
  const [local = '', domain = ''] = parts;
  if (local === '') return false;
  return [...domain].some((c, i) => c === '.' && i > 0 && i < domain.length - 1);
}

export type SendersInput = { ok: true; senders: string[] } | { ok: false };

export function normaliseSenders(inputs: readonly string[]): SendersInput {
  const senders: string[] = [];
  for (const input of inputs) {
    const value = input.trim().toLowerCase();
    if (value === '' || senders.includes(value)) continue;
    if (!looksLikeAddress(value)) return { ok: false };
    senders.push(value);
  }
  return { ok: true, senders };
}

/** Copies `text`; the success sentence, or the text itself when the clipboard refuses. */
export async function copied(text: string, success: string): Promise<string> {
  try {
    await navigator.clipboard.writeText(text);
    return success;
  } catch {
    return text;
  }
}
