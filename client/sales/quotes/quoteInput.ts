import { checkText, type DraftInput, type QuoteDraft } from '../../core';
import { linesFromSaved, linesToInput, type EditedLine, type LineInput, type SavedLine } from '../lines';
import type { QuoteRecord } from './quoteRecord';
import type { SaveState } from './quoteTexts';

// What the quote editor holds (texts as typed), how it becomes the quote input
// sent to the device store, and where an editor starts from.

export type QuoteContent = {
  clientId: string | null;
  site: string;
  note: string;
  validityText: string;
  depositBp: number | null;
  lines: EditedLine[];
};

/** A quote with nothing of the owner's in it yet: no client, no line, no site, no note. */
export function isEmptyQuote(content: QuoteContent): boolean {
  return content.clientId === null && content.lines.length === 0 && !content.site.trim() && !content.note.trim();
}

export type QuoteInput = {
  clientId: string | null;
  site: string | null;
  note: string | null;
  validityDays: number;
  depositBp: number | null;
  lines: LineInput[];
};

/** 1 to 3 digits with a value from 1 to 365, else null. */
export function parseValidity(text: string): number | null {
  if (!/^\d{1,3}$/.test(text)) return null;
  const days = Number(text);
  return days >= 1 && days <= 365 ? days : null;
}

// The site and the note, by the rule the service applies to them: tabs become spaces, CR LF and
// lone CR become LF, trimmed, empty is null; other control characters are refused.
const SITE_BOUNDS = { max: 300, required: false } as const;
const NOTE_BOUNDS = { max: 1000, required: false } as const;
const checkSite = (content: QuoteContent) => checkText('normalisedBlock', SITE_BOUNDS, content.site);
const checkNote = (content: QuoteContent) => checkText('normalisedBlock', NOTE_BOUNDS, content.note);

/** What the site and note fields say under them; a draft holding either would be refused for good. */
export function quoteTextErrors(content: QuoteContent): { site?: string; note?: string } {
  const site = checkSite(content);
  const note = checkNote(content);
  return { ...(!site.ok && { site: site.error }), ...(!note.ok && { note: note.error }) };
}

export type BuiltInput = { ok: true; input: QuoteInput } | { ok: false };

/** Whether the validity or a line is at fault ("Complétez ou retirez les lignes signalées."); the site and the note tell their own. */
export const faultBesidesTexts = (content: QuoteContent): boolean =>
  !buildQuoteInput({ ...content, site: '', note: '' }).ok;

export function buildQuoteInput(content: QuoteContent): BuiltInput {
  const validityDays = parseValidity(content.validityText);
  const lines = linesToInput(content.lines);
  const site = checkSite(content);
  const note = checkNote(content);
  if (validityDays === null || !lines.ok || !site.ok || !note.ok) return { ok: false };
  return {
    ok: true,
    input: {
      clientId: content.clientId,
      site: site.value,
      note: note.value,
      validityDays,
      depositBp: content.depositBp,
      lines: lines.lines,
    },
  };
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const numberOrNull = (v: unknown): number | null => (typeof v === 'number' && Number.isInteger(v) ? v : null);

/** A stored input (device draft or record) back into editable texts. */
export function contentOf(input: DraftInput | QuoteRecord): QuoteContent {
  const validity = numberOrNull(input.validityDays);
  return {
    clientId: typeof input.clientId === 'string' ? input.clientId : null,
    site: text(input.site),
    note: text(input.note),
    validityText: validity === null ? '' : String(validity),
    depositBp: numberOrNull(input.depositBp),
    lines: linesFromSaved(Array.isArray(input.lines) ? (input.lines as SavedLine[]) : [], 'quote'),
  };
}

export type EditorStart = {
  content: QuoteContent;
  localDraftId: string;
  quoteId: string | null;
  baseEditedAt: string | null;
  saveState: SaveState;
};

/** Where the editor starts: the device draft's content when it is dirty or alone, else the record's. */
export function editorStart(quote: QuoteRecord | null, local: QuoteDraft | null, newId: () => string): EditorStart {
  const takeLocal = local !== null && (local.dirty || quote === null);
  const source = takeLocal ? local.input : quote;
  const input = source ?? {};
  const clientId = quote?.client?.id ?? null;
  const content = takeLocal || !quote ? contentOf(input) : { ...contentOf(quote), clientId };
  return {
    content,
    localDraftId: local?.localDraftId ?? quote?.localDraftId ?? newId(),
    quoteId: local?.quoteId ?? quote?.id ?? null,
    baseEditedAt: local?.baseEditedAt ?? quote?.editedAt ?? null,
    saveState: takeLocal ? 'local' : 'saved',
  };
}
