import { useEffect, useState } from 'react';
import { Form } from 'react-aria-components';
import { formatDuration, formatQuantityUnit, formatRate, UNITS, unitWords, type Unit } from '../../core';
import { Actions, Button, Card, Checkbox, Message, PageTitle, RadioGroup, SelectField, TextField } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import { useVatOptions, type VatCategory } from '../vat';
import type { CatalogItem, ItemKind } from './catalogItem';
import { durationChoices, itemFields, itemInput, reconcileCategory, takesDuration, type ItemFields } from './itemForm';
import { refreshCatalogCache } from './refreshCatalogCache';
import { StockLine } from './StockLine';
import './catalog.css';

const KIND_OPTIONS = [
  { value: 'ARTICLE', label: 'Un article compté en stock' },
  { value: 'PRESTATION', label: "Une prestation (main-d'œuvre, forfait…)" },
] as const;
const UNIT_OPTIONS = UNITS.map((u) => ({ value: u, label: unitWords(u).singular }));
const TO_CHOOSE = '';
const NO_DURATION = '';

export function ItemFormScreen({ item }: { item: CatalogItem | null }) {
  const { frame } = useFrame();
  const vat = useVatOptions();
  const [fields, setFields] = useState<ItemFields>(() => itemFields(item));
  const call = useCall('general');
  const { busy, error, setError } = call;
  const set = (change: Partial<ItemFields>) => setFields((f) => ({ ...f, ...change }));

  // A new answer for this item (a stock entry that ran) replaces the fields it shows.
  useEffect(() => setFields(itemFields(item)), [item]);
  useEffect(() => setFields((f) => ({ ...f, vatCategory: reconcileCategory(f.vatCategory, vat) })), [vat]);

  const withdrawn = item?.archived ?? false;
  const frozen = item?.hasMovements ?? false;
  const disabled = busy || withdrawn;
  const unitWord = unitWords(fields.unit).singular;

  // A saved item: the device's copy of the catalog follows, even if the owner moved on.
  const change = (run: () => Promise<CatalogItem>, done: (answer: CatalogItem) => void) =>
    call.run(async () => {
      const answer = await run();
      refreshCatalogCache(frame);
      return answer;
    }, done);

  const save = () => {
    const checked = itemInput(fields);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    void change(
      () => (item ? frame.core.api.updateItem(item.id, checked.input) : frame.core.api.createItem(checked.input)),
      (saved) => {
        frame.showNotice(item ? 'Enregistré.' : 'Ajouté au catalogue.', 'ok');
        if (!item && saved.kind === 'ARTICLE') frame.go({ name: 'fiche', item: saved });
        else frame.go({ name: 'catalogue' });
      },
    );
  };
  const setWithdrawn = (to: boolean) =>
    void change(
      () => (to ? frame.core.api.archiveItem(item!.id) : frame.core.api.restoreItem(item!.id)),
      () => {
        frame.showNotice('Enregistré.', 'ok');
        frame.go({ name: 'catalogue' });
      },
    );

  const vatChoice = (() => {
    if (vat.status !== 'ready') {
      return {
        value: fields.vatCategory ?? TO_CHOOSE,
        options: [{ value: fields.vatCategory ?? TO_CHOOSE, label: 'TVA' }],
      };
    }
    const options = vat.vat.options.map((o) => ({ value: o.category, label: `${o.label} — ${formatRate(o.rateBp)}` }));
    return fields.vatCategory === null
      ? { value: TO_CHOOSE, options: [{ value: TO_CHOOSE, label: 'Taux à choisir' }, ...options] }
      : { value: fields.vatCategory, options };
  })();
  const showVat = vat.status !== 'ready' || vat.vat.chargesVat;

  return (
    <div className="frame-page" data-screen="fiche">
      <PageTitle>{item ? item.label : 'Ajouter au catalogue'}</PageTitle>
      {item?.stock ? (
        <Card className="item-stock" label="Stock">
          <p>
            En stock {formatQuantityUnit(item.stock.physicalMilli, item.unit)} · Réservé{' '}
            {formatQuantityUnit(item.stock.reservedMilli, item.unit)}
          </p>
          <StockLine stock={item.stock} unit={item.unit} />
          <Actions>
            {withdrawn ? null : (
              <>
                <Button variant="plain" onPress={() => frame.go({ name: 'saisie', item, mode: 'reception' })}>
                  Réception
                </Button>
                <Button variant="plain" onPress={() => frame.go({ name: 'saisie', item, mode: 'recount' })}>
                  J'ai recompté
                </Button>
              </>
            )}
            <Button variant="plain" onPress={() => frame.go({ name: 'historique', item })}>
              Historique
            </Button>
          </Actions>
        </Card>
      ) : null}
      {error ? <Message tone="warning">{error}</Message> : null}
      <Form
        className="item-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!disabled) save();
        }}
      >
        <RadioGroup<ItemKind>
          label="Qu'est-ce que c'est ?"
          value={fields.kind}
          options={KIND_OPTIONS}
          isDisabled={disabled || frozen}
          onChange={(kind) => set({ kind })}
        />
        <TextField
          label="Nom"
          value={fields.label}
          maxLength={120}
          isDisabled={disabled}
          onChange={(label) => set({ label })}
        />
        <TextField
          label="Référence (facultatif)"
          value={fields.reference}
          maxLength={40}
          isDisabled={disabled}
          onChange={(reference) => set({ reference })}
        />
        <SelectField
          label="Unité"
          value={fields.unit}
          options={UNIT_OPTIONS}
          isDisabled={disabled || frozen}
          onChange={(unit) => set({ unit: unit as Unit })}
        />
        {frozen ? (
          <p className="item-note">Du stock est déjà enregistré : le type et l'unité ne changent plus.</p>
        ) : null}
        <TextField
          label={`Prix de vente HT (€)${fields.unit === 'FORFAIT' ? '' : ` par ${unitWord}`}`}
          value={fields.priceText}
          isDisabled={disabled}
          onChange={(priceText) => set({ priceText })}
        />
        {showVat ? (
          <SelectField
            label="TVA"
            value={vatChoice.value}
            options={vatChoice.options}
            isDisabled={disabled}
            onChange={(category) => set({ vatCategory: category === TO_CHOOSE ? null : (category as VatCategory) })}
          />
        ) : null}
        {vat.status === 'ready' && !vat.vat.confirmed && showVat ? (
          <p className="item-note">Taux de la métropole, en attendant que vous confirmiez vos taux.</p>
        ) : null}
        <TextField
          label="Prix d'achat HT (€, facultatif)"
          description="Pour calculer ce que vous gagnez. Jamais montré à votre équipe."
          value={fields.purchaseText}
          isDisabled={disabled}
          onChange={(purchaseText) => set({ purchaseText })}
        />
        <Checkbox
          isSelected={fields.onRequestLink}
          isDisabled={disabled}
          onChange={(onRequestLink) => set({ onRequestLink })}
        >
          Visible sur mon lien de demande
        </Checkbox>
        <p className="item-note">
          Vos clients peuvent le cocher sur votre page de demande. Le prix n'y est jamais montré.
        </p>
        {fields.kind === 'ARTICLE' ? (
          <TextField
            label="Délai pour en recevoir (jours, facultatif)"
            value={fields.restockText}
            inputMode="numeric"
            maxLength={3}
            isDisabled={disabled}
            onChange={(restockText) => set({ restockText })}
          />
        ) : null}
        {takesDuration(fields.unit) ? (
          <>
            <SelectField
              label={`Durée habituelle${fields.unit === 'FORFAIT' ? '' : ` pour 1 ${unitWord}`} (facultatif)`}
              value={fields.durationMinutes === null ? NO_DURATION : String(fields.durationMinutes)}
              options={[
                { value: NO_DURATION, label: "Durée habituelle d'un rendez-vous" },
                ...durationChoices(item?.durationMinutes ?? null).map((m) => ({
                  value: String(m),
                  label: formatDuration(m),
                })),
              ]}
              isDisabled={disabled}
              onChange={(value) => set({ durationMinutes: value === NO_DURATION ? null : Number(value) })}
            />
            <p className="item-note">Sert à proposer un créneau libre à vos clients.</p>
          </>
        ) : null}
        <Actions>
          <Button variant="primary" type="submit" isBusy={busy} isDisabled={withdrawn}>
            Enregistrer
          </Button>
          {item ? (
            <Button variant="plain" isDisabled={busy} onPress={() => setWithdrawn(!withdrawn)}>
              {withdrawn ? 'Remettre dans le catalogue' : 'Retirer du catalogue'}
            </Button>
          ) : null}
        </Actions>
      </Form>
      <BackButton onPress={() => frame.go({ name: 'catalogue' })} />
    </div>
  );
}
