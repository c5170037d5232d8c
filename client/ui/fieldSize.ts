// How wide a field is drawn, by the number of characters it is expected to hold: a postal
// code or a number of days does not stretch across the page. `full` takes the form's width.
export type FieldSize = 4 | 8 | 14 | 17 | 30 | 'full';

/** The classes of a field's box: its own, then its size (none keeps the form's width). */
export function fieldClass(size: FieldSize | undefined, className: string | undefined): string {
  return `ui-field${size === undefined ? '' : ` ui-field--size-${size}`}${className ? ` ${className}` : ''}`;
}
