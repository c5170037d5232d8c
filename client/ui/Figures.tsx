import { Fragment } from 'react';
import './ui.css';

// Amounts and rates never break across lines ("35,00 €", "20 %", "1 234,56 €"): a text that
// holds some is shown with each of them in a non-wrapping span, its words left free to wrap.
// The formatting functions keep their output; only the drawing changes.

const FIGURE = /-?\d{1,3}(?: \d{3})*(?:,\d+)? (?:€|%)/g;

/** `text` with its amounts and rates kept whole. */
export function Figures({ children: text }: { children: string }) {
  const parts: (string | { figure: string })[] = [];
  let from = 0;
  for (const match of text.matchAll(FIGURE)) {
    if (match.index > from) parts.push(text.slice(from, match.index));
    parts.push({ figure: match[0] });
    from = match.index + match[0].length;
  }
  if (parts.length === 0) return text;
  if (from < text.length) parts.push(text.slice(from));
  return (
    <>
      {parts.map((part, i) =>
        typeof part === 'string' ? (
          <Fragment key={i}>{part}</Fragment>
        ) : (
          <span key={i} className="amount">
            {part.figure}
          </span>
        ),
      )}
    </>
  );
}
