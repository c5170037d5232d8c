// The name a quote's or an invoice's PDF is saved under.

/** "{number}.pdf", or "{fallback}.pdf" without number, without the characters file systems refuse. */
export function pdfFileName(number: string | null, fallback: 'devis' | 'facture'): string {
  // eslint-disable-next-line no-control-regex -- control characters are among what file systems refuse
  const cleaned = (number ?? '').replace(/[\u0000-\u001f\u007f/\\:*?"<>|]/g, '-').replace(/^[\s.]+|[\s.]+$/g, '');
  return cleaned ? `${cleaned}.pdf` : `${fallback}.pdf`;
}
