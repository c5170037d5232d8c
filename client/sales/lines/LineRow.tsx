import { memo, useMemo } from 'react';
import { formatAmount, formatRate, UNITS, unitWords } from '../../core';
import { Button, Message, TextField } from '../../ui';
import { checkLine } from './checkLine';
import type { DocumentKind, EditedLine, LineNature } from './editedLine';
import { SelectField, type SelectOption } from '../../ui';
import { lineTotal } from './totals';
import type { VatCategory, VatState } from '../vat';

// One line of the line editor. Rows are memoised on their own line, so a
// keystroke re-renders the row being typed in and the totals, not all 200.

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
};

function LineRowView({ line, index, kind, vat, vatApplies, isDisabled, onLine, onRemove }: RowProps) {
  const checked = useMemo(() => checkLine(line), [line]);
  const fromCatalog = line.catalogItemId !== null;
  const total = checked.ok ? lineTotal(checked.qtyMilli, checked.unitPriceCents) : null;
  const choice = vatApplies ? vatChoice(vat, line.vatCategory) : null;
  const set = (change: Partial<EditedLine>) => onLine(line.key, change);
  return (
    <fieldset className="lines-row" data-line={index + 1}>
      <legend className="lines-row__title">Ligne {index + 1}</legend>
      <TextField
        label="Désignation"
        value={line.label}
        maxLength={200}
        isDisabled={isDisabled}
        onChange={(label) => set({ label })}
        className="lines-row__label"
      />
      {checked.ok && checked.unitPriceCents === 0 ? <Message tone="pending">0 € — à vérifier</Message> : null}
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
          <span className="lines-row__total">Total HT {formatAmount(total.value)}</span>
        ) : (
          <span className="lines-row__error" role="status">
            {checked.ok ? '' : checked.error}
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
