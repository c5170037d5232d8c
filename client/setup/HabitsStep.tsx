// The working-habits step, with its prefill from two old invoices.
import { useRef, useState } from 'react';
import { Actions, Button, Checkbox, Message, RadioGroup, TextField } from '../ui';
import { useCall, useFrame } from '../frame';
import { checkHabits, DAYS, MAX_ROWS, type DayCode, type OfferRow } from './habitsForm';
import { readInvoices } from './invoiceReading';
import { STEP_TITLES } from './journey';
import { mergeExtractions } from './prefill';
import { StepPage } from './StepPage';

export const PREFILLED = "Proposé d'après vos factures. Vérifiez et corrigez avant de terminer.";

export function HabitsStep({
  number,
  onDone,
  offerImport,
}: {
  number: number | null;
  onDone: () => void;
  offerImport: boolean;
}) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const call = useCall('general');
  const [rows, setRows] = useState<OfferRow[]>([{ label: '', price: '' }]);
  const [days, setDays] = useState<ReadonlySet<DayCode>>(new Set());
  const [start, setStart] = useState('');
  const [end, setEnd] = useState('');
  const [clientAddress, setClientAddress] = useState<'VOUS' | 'TU' | null>(null);
  const [tone, setTone] = useState<'SOBRE' | 'CHALEUREUX' | null>(null);
  const invoices = useCall('general');
  const reading = invoices.busy;
  const [warnings, setWarnings] = useState<string[]>([]);
  const [proposed, setProposed] = useState(false);
  const [formError, setFormError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const locked = reading || call.busy;

  const read = async (list: FileList | null) => {
    const files = [...(list ?? [])].map((f) => ({ name: f.name, size: f.size, blob: f as Blob }));
    if (picker.current) picker.current.value = '';
    if (files.length === 0) return;
    await invoices.run(
      () => readInvoices(files, (blob) => api.proposeMemory(blob)),
      (result) => {
        setWarnings(result.warnings);
        if (result.extractions.length === 0) return;
        const merged = mergeExtractions(rows, clientAddress, result.extractions);
        if (merged.changed) {
          setRows(merged.rows);
          setClientAddress(merged.clientAddress);
          setProposed(true);
        }
      },
    );
  };

  const setRow = (i: number, key: keyof OfferRow) => (value: string) =>
    setRows((current) => current.map((r, k) => (k === i ? { ...r, [key]: value } : r)));

  const finish = () => {
    const checked = checkHabits({ rows, days, start, end, clientAddress, tone });
    if (!checked.ok) {
      setFormError(checked.error);
      return;
    }
    setFormError(null);
    void call.run(() => api.saveMemory(checked.habits), onDone);
  };
  const later = () => {
    setFormError(null);
    void call.run(() => api.deferMemory(), onDone);
  };

  return (
    <StepPage title={STEP_TITLES.MEMORY} number={number} error={formError ?? call.error ?? invoices.error}>
      <p>
        Trois questions pour que Pelmar prépare des devis et des messages qui vous ressemblent. Tout est facultatif.
      </p>
      {offerImport ? (
        <div className="setup-prefill">
          <label className={`ui-button ui-button--secondary setup-prefill__pick${locked ? ' is-disabled' : ''}`}>
            {reading ? 'Lecture de vos factures…' : 'Remplir à partir de 2 anciennes factures'}
            <input
              ref={picker}
              type="file"
              accept="application/pdf,.pdf"
              multiple
              disabled={locked}
              className="setup-visually-hidden"
              onChange={(e) => void read(e.currentTarget.files)}
            />
          </label>
          {warnings.map((w) => (
            <Message key={w} tone="pending">
              {w}
            </Message>
          ))}
          {proposed ? <Message tone="info">{PREFILLED}</Message> : null}
        </div>
      ) : null}
      <fieldset className="setup-fieldset" disabled={reading}>
        <legend className="ui-field__label">Que vendez-vous le plus souvent ?</legend>
        {rows.map((row, i) => (
          <div className="setup-offer" key={i}>
            <TextField
              label="Prestation ou produit"
              value={row.label}
              onChange={setRow(i, 'label')}
              maxLength={80}
              isDisabled={reading}
            />
            <TextField
              label="Prix habituel (€)"
              value={row.price}
              onChange={setRow(i, 'price')}
              inputMode="text"
              isDisabled={reading}
            />
          </div>
        ))}
        {rows.length < MAX_ROWS ? (
          <Button variant="plain" onPress={() => setRows((r) => [...r, { label: '', price: '' }])} isDisabled={reading}>
            Ajouter une ligne
          </Button>
        ) : null}
      </fieldset>
      <fieldset className="setup-fieldset" disabled={reading}>
        <legend className="ui-field__label">Quand travaillez-vous ?</legend>
        <div className="setup-days">
          {DAYS.map((d) => (
            <Checkbox
              key={d.code}
              isSelected={days.has(d.code)}
              isDisabled={reading}
              onChange={(on) =>
                setDays((current) => {
                  const next = new Set(current);
                  if (on) next.add(d.code);
                  else next.delete(d.code);
                  return next;
                })
              }
            >
              {d.label}
            </Checkbox>
          ))}
        </div>
        <div className="setup-hours">
          <label className="ui-field">
            <span className="ui-field__label">De</span>
            <input
              className="ui-field__input"
              type="time"
              value={start}
              disabled={reading}
              onChange={(e) => setStart(e.target.value)}
            />
          </label>
          <label className="ui-field">
            <span className="ui-field__label">À</span>
            <input
              className="ui-field__input"
              type="time"
              value={end}
              disabled={reading}
              onChange={(e) => setEnd(e.target.value)}
            />
          </label>
        </div>
      </fieldset>
      <RadioGroup
        label="Comment parlez-vous à vos clients ?"
        value={clientAddress}
        onChange={setClientAddress}
        isDisabled={reading}
        options={[
          { value: 'VOUS', label: 'Je les vouvoie' },
          { value: 'TU', label: 'Je les tutoie' },
        ]}
      />
      <RadioGroup
        label="Ton"
        value={tone}
        onChange={setTone}
        isDisabled={reading}
        options={[
          { value: 'SOBRE', label: 'Ton sobre' },
          { value: 'CHALEUREUX', label: 'Ton chaleureux' },
        ]}
      />
      <Actions>
        <Button variant="primary" onPress={finish} isDisabled={locked} isBusy={call.busy}>
          Terminer
        </Button>
        <Button variant="plain" onPress={later} isDisabled={locked}>
          Plus tard
        </Button>
      </Actions>
    </StepPage>
  );
}
