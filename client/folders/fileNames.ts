// Names the owner's files are saved under, from titles the owner typed: the same rule as the
// service's (contracts/signed_file_name.json holds the cases).

// Controls, the line and paragraph separators, and what file systems or mail headers refuse.
// eslint-disable-next-line no-control-regex -- control characters are among what file systems refuse
const REFUSED = /[\u0000-\u001f\u007f-\u009f\u2028\u2029"\\/;:*?<>|]/g;

/** The cleaned title without a final ".pdf", at most 100 whole characters; empty when nothing is left. */
export function cleanFileStem(title: string): string {
  const spaced = title.replace(REFUSED, ' ').replace(/\s+/g, ' ').trim();
  const stem = spaced.replace(/\.pdf$/i, '').trim();
  // Whole code points: a character outside the basic plane is never cut in two.
  return Array.from(stem).slice(0, 100).join('').trim();
}

/** "Contrat: 2024/01.pdf" → "Contrat 2024 01 - signé.pdf" for a signed version (seq above 0). */
export function signedFileName(title: string, seq: number): string {
  return `${cleanFileStem(title) || 'document'}${seq > 0 ? ' - signé' : ''}.pdf`;
}

export function folderArchiveName(title: string): string {
  return `Dossier - ${cleanFileStem(title) || 'dossier'}.zip`;
}
