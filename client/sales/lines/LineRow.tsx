import { memo, useMemo, useState, type KeyboardEvent } from 'react';
import { formatAmount, formatRate, UNITS, unitWords } from '../../core';
import { Button, Message, TextArea, TextField } from '../../ui';
import { checkLine } from './checkLine';
import type { DocumentKind, EditedLine, LineNature } from './editedLine';
import { SelectField, type SelectOption } from '../../ui';
import { lineTotal } from './totals';
import type { VatCategory, VatState } from '../vat';

// One line of the line editor. Rows are memoised on their own line, so a
// keystroke re-renders the row being typed in and the totals, not all 200.
// On a wide window a row is one line of a grid (lines.css); below, its fields stack.

const UNIT_OPTIONS: SelectOption[] = UNITS.map((u) => ({ value: u, label: unitWords(u).singular }));
const NATURE_LABEL: Record<LineNature, string> = { BIEN: 'Fourniture', SERVICE: "Main-d'œuvre / service" };
const NATURE_OPTIONS: SelectOption[] = [
  { value: 'BIEN', label: NATURE_LABEL.BIEN },
  { value: 'SERVICE', label: NATURE_LABEL.SERVICE },
];
const TO_CHOOSE = '';

export function vatChoice(vat: VatState, category: VatCategory): { value: string; options: SelectOption[] } {
  if (vat.status !== 'ready') return { value: category, options: [{ value: category, label: 'TVA' }] };
  const options = vat.vat.options.map((o) => ({ value: o.category, label: `${o.label} — ${formatRate(o.rateBp)}` }));
  if (vat.vat.options.some((o) => o.category === category)) return { value: category, options };
  return { value: TO_CHOOSE, options: [{ value: TO_CHOOSE, label: 'Taux à choisir' }, ...options] };
}

type RowProps = {
  line: EditedLine;
  index: number;
  kind: DocumentKind;
  vat: VatState;
  vatApplies: boolean;
  isDisabled: boolean;
  onLine: (key: string, change: Partial<EditedLine>) => void;
  onRemove: (key: string) => void;
  /**
   * A line just added: it takes the focus, and keeps its error quiet until typed in. (Not on
   * leaving it: the error line appearing on blur would move the button being pressed.)
   */
  fresh: boolean;
  /** Every line shows its error, touched or not (the editor refused to go on). */
  revealErrors: boolean;
  /** Enter in the last field of this row adds a line after it (null when the row is not the last). */
  onEnterLast: (() => void) | null;
};

// The fields a row's Enter can end on: its text fields and choices, in order.
const FIELDS = 'input, select, textarea';

function LineRowView({
  line,
  index,
  kind,
  vat,
  vatApplies,
  isDisabled,
  onLine,
  onRemove,
  fresh,
  revealErrors,
  onEnterLast,
}: RowProps) {
  const checked = useMemo(() => checkLine(line), [line]);
  const [touched, setTouched] = useState(!fresh);
  const fromCatalog = line.catalogItemId !== null;
  const total = checked.ok ? lineTotal(checked.qtyMilli, checked.unitPriceCents) : null;
  const choice = vatApplies ? vatChoice(vat, line.vatCategory) : null;
  const set = (change: Partial<EditedLine>) => {
    setTouched(true);
    onLine(line.key, change);
  };
  const error = checked.ok || !(touched || revealErrors) ? '' : checked.error;
  const onKeyDown = (event: KeyboardEvent<HTMLFieldSetElement>) => {
    if (event.key !== 'Enter' || onEnterLast === null || event.target instanceof HTMLTextAreaElement) return;
    const fields = event.currentTarget.querySelectorAll(FIELDS);
    if (fields[fields.length - 1] !== event.target) return;
    event.preventDefault();
    onEnterLast();
  };
  return (
    <fieldset className="lines-row" data-line={index + 1} onKeyDown={onKeyDown}>
      <legend className="lines-row__title">Ligne {index + 1}</legend>
      <TextArea
        label="Désignation"
        value={line.label}
        // One line, two when the text needs them (where the engine sizes fields to their content, CSS does it).
        rows={line.label.length > 48 || line.label.includes('\n') ? 2 : 1}
        maxLength={200}
        isDisabled={isDisabled}
        autoFocus={fresh}
        onChange={(label) => set({ label })}
        className="lines-row__label"
      />
      {checked.ok && checked.unitPriceCents === 0 ? (
        <Message tone="pending" className="lines-row__zero">
          0 € — à vérifier
        </Message>
      ) : null}
      <div className="lines-row__fields">
        <TextField
          label="Quantité"
          value={line.qtyText}
          inputMode="text"
          isDisabled={isDisabled}
          onChange={(qtyText) => set({ qtyText })}
        />
        {fromCatalog ? (
          <div className="ui-field">
            <span className="ui-field__label">Unité</span>
            <span className="lines-row__fixed">{unitWords(line.unit).singular}</span>
          </div>
        ) : (
          <SelectField
            label="Unité"
            value={line.unit}
            options={UNIT_OPTIONS}
            isDisabled={isDisabled}
            onChange={(unit) => set({ unit: unit as EditedLine['unit'] })}
          />
        )}
        <TextField
          label="Prix HT (€)"
          value={line.priceText}
          inputMode="text"
          isDisabled={isDisabled}
          onChange={(priceText) => set({ priceText })}
        />
        {kind === 'invoice' && line.nature ? (
          fromCatalog ? (
            <div className="ui-field">
              <span className="ui-field__label">Nature</span>
              <span className="lines-row__fixed">{NATURE_LABEL[line.nature]}</span>
            </div>
          ) : (
            <SelectField
              label="Nature"
              value={line.nature}
              options={NATURE_OPTIONS}
              isDisabled={isDisabled}
              onChange={(nature) => set({ nature: nature as LineNature })}
            />
          )
        ) : null}
        {choice ? (
          <SelectField
            label="TVA"
            value={choice.value}
            options={choice.options}
            isDisabled={isDisabled}
            onChange={(category) => {
              if (category !== TO_CHOOSE) set({ vatCategory: category as VatCategory });
            }}
          />
        ) : null}
      </div>
      <div className="lines-row__foot">
        {total?.ok ? (
          <span className="lines-row__total">
            <span className="lines-row__total-word">Total HT </span>
            <span className="amount">{formatAmount(total.value)}</span>
          </span>
        ) : (
          <span className="lines-row__error" role="status">
            {error}
          </span>
        )}
        <Button variant="plain" isDisabled={isDisabled} onPress={() => onRemove(line.key)}>
          Retirer
        </Button>
      </div>
    </fieldset>
  );
}

export const LineRow = memo(LineRowView);
