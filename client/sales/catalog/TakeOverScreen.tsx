import { useEffect, useState } from 'react';
import { ApiError } from '../../core';
import { Actions, Button, Checkbox, Message, PageTitle } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import { distinctOffers, offerLabel, type Offer } from './offers';
import './catalog.css';

export function TakeOverScreen() {
  const { frame } = useFrame();
  const [offers, setOffers] = useState<Offer[] | null>(null);
  const [ticked, setTicked] = useState<boolean[]>([]);
  const call = useCall('general');
  const { busy, error } = call;

  useEffect(() => {
    void call.read(
      () => frame.core.api.onboarding(),
      (answer) => {
        const found = distinctOffers(answer);
        setOffers(found);
        setTicked(found.map((o) => o.usualPriceCents !== null));
      },
    );
    // Read once when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame]);

  const addTicked = async () => {
    for (const [i, offer] of (offers ?? []).entries()) {
      if (!ticked[i]) continue;
      try {
        await frame.core.api.createItem({
          kind: 'PRESTATION',
          label: offer.label,
          reference: null,
          unit: 'FORFAIT',
          unitPriceCents: offer.usualPriceCents ?? 0,
          vatCategory: 'NORMAL',
          purchasePriceCents: null,
        });
      } catch (failure) {
        // Already in the catalog under that name: nothing to add.
        if (failure instanceof ApiError && failure.code === 'NOM_EN_DOUBLE') continue;
        throw failure;
      }
    }
  };
  const save = () =>
    call.run(addTicked, () => {
      frame.showNotice('Prestations ajoutées.', 'ok');
      frame.go({ name: 'catalogue' });
    });

  return (
    <div className="frame-page" data-screen="reprendre">
      <PageTitle subtitle="D'après votre façon de travailler. Décochez ce que vous ne voulez pas garder.">
        Reprendre mes prestations
      </PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      {(offers ?? []).map((offer, i) => (
        <Checkbox
          key={offer.label}
          isSelected={ticked[i] ?? false}
          isDisabled={busy}
          onChange={(on) => setTicked((t) => t.map((v, j) => (j === i ? on : v)))}
        >
          {offerLabel(offer)}
        </Checkbox>
      ))}
      <Actions>
        <Button variant="primary" isBusy={busy} isDisabled={!ticked.some(Boolean)} onPress={() => void save()}>
          Enregistrer
        </Button>
      </Actions>
      <BackButton onPress={() => frame.go({ name: 'catalogue' })} />
    </div>
  );
}
