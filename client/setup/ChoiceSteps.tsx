// The trade and accountant steps: one single choice each, then saved.
import { useState } from 'react';
import { Actions, Button, RadioGroup } from '../ui';
import { useCall, useFrame } from '../frame';
import { TRADE_PACKS, tradePackPlural, type TradePack } from './companyRules';
import { STEP_TITLES } from './journey';
import { StepPage } from './StepPage';

type StepProps = { number: number | null; onDone: () => void };

export function TradePackStep({ number, onDone, suggestion }: StepProps & { suggestion: TradePack | null }) {
  const { frame } = useFrame();
  const call = useCall('general');
  const [choice, setChoice] = useState<TradePack | null>(suggestion);
  const [missing, setMissing] = useState(false);
  const submit = () => {
    if (choice === null) {
      setMissing(true);
      return;
    }
    setMissing(false);
    void call.run(() => frame.core.api.saveTradePack(choice), onDone);
  };
  return (
    <StepPage
      title={STEP_TITLES.TRADE_PACK}
      number={number}
      error={missing ? "Choisissez comment s'appellent vos travaux." : call.error}
    >
      {suggestion ? (
        <p>
          D'après votre activité, vos travaux s'appellent des <strong>{tradePackPlural(suggestion)}</strong>. Vous
          pouvez changer.
        </p>
      ) : null}
      <RadioGroup
        label="Comment appelez-vous vos travaux ?"
        value={choice}
        onChange={setChoice}
        options={TRADE_PACKS.map((p) => ({ value: p.code, label: p.plural }))}
      />
      <Actions>
        <Button variant="primary" onPress={submit} isBusy={call.busy}>
          Continuer
        </Button>
      </Actions>
    </StepPage>
  );
}

export function AccountantStep({ number, onDone }: StepProps) {
  const { frame } = useFrame();
  const call = useCall('general');
  const [choice, setChoice] = useState<'OUI' | 'NON' | null>(null);
  const [missing, setMissing] = useState(false);
  const submit = () => {
    if (choice === null) {
      setMissing(true);
      return;
    }
    setMissing(false);
    void call.run(() => frame.core.api.saveAccountant(choice === 'OUI'), onDone);
  };
  return (
    <StepPage title={STEP_TITLES.ACCOUNTANT} number={number} error={missing ? 'Choisissez une réponse.' : call.error}>
      <RadioGroup
        label="Avez-vous un expert-comptable ?"
        value={choice}
        onChange={setChoice}
        options={[
          { value: 'OUI', label: 'Oui' },
          { value: 'NON', label: 'Non' },
        ]}
      />
      <Actions>
        <Button variant="primary" onPress={submit} isBusy={call.busy}>
          Continuer
        </Button>
      </Actions>
    </StepPage>
  );
}
