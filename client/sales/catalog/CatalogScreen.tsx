import { useEffect, useState } from 'react';
import { formatAmount, unitWords } from '../../core';
import { Actions, Button, List, Message, PageTitle, TextField } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import { matchesQuery } from './catalogSearch';
import { distinctOffers, takeOverButton } from './offers';
import { StockLine } from './StockLine';
import { useCatalog } from './useCatalog';
import './catalog.css';

export function CatalogScreen() {
  const { frame } = useFrame();
  const [archived, setArchived] = useState(false);
  const [query, setQuery] = useState('');
  const [offers, setOffers] = useState(0);
  const onboarding = useCall('general');
  const onboardingError = onboarding.error;
  const { items, error } = useCatalog(archived);

  useEffect(() => {
    if (archived) return;
    void onboarding.read(
      () => frame.core.api.onboarding(),
      (answer) => setOffers(distinctOffers(answer).length),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, archived]);

  const shown = (items ?? []).filter((item) => matchesQuery(item, query));
  return (
    <div className="frame-page" data-screen="catalogue">
      <PageTitle>{archived ? 'Articles retirés' : 'Mon catalogue'}</PageTitle>
      <Actions>
        {archived ? null : (
          <Button variant="primary" onPress={() => frame.go({ name: 'fiche' })}>
            Ajouter
          </Button>
        )}
        <Button
          variant="plain"
          onPress={() => {
            setQuery('');
            setArchived(!archived);
          }}
        >
          {archived ? 'Revenir au catalogue' : 'Voir les articles retirés'}
        </Button>
      </Actions>
      {error ? <Message tone="warning">{error}</Message> : null}
      {onboardingError && !archived ? <Message tone="warning">{onboardingError}</Message> : null}
      {items && items.length === 0 ? (
        archived ? (
          <p className="catalog-empty">Aucun article retiré.</p>
        ) : (
          <>
            <p className="catalog-empty">
              Votre catalogue est vide. Ajoutez ce que vous vendez : articles en stock et prestations.
            </p>
            {offers > 0 ? (
              <Actions>
                <Button onPress={() => frame.go({ name: 'reprendre' })}>{takeOverButton(offers)}</Button>
              </Actions>
            ) : null}
          </>
        )
      ) : null}
      {items && items.length > 0 ? (
        <>
          <TextField label="Rechercher…" type="search" value={query} onChange={setQuery} />
          <List
            label={archived ? 'Articles retirés' : 'Mon catalogue'}
            entries={shown.map((item) => ({
              id: item.id,
              textValue: item.label,
              content: (
                <div className="catalog-row">
                  <div className="catalog-row__head">
                    <span className="catalog-row__label">{item.label}</span>
                    <span>
                      <span className="amount">{formatAmount(item.unitPriceCents)}</span> HT
                    </span>
                  </div>
                  {item.stock ? (
                    <StockLine stock={item.stock} unit={item.unit} />
                  ) : (
                    <span className="catalog-row__kind">Prestation · {unitWords(item.unit).singular}</span>
                  )}
                </div>
              ),
            }))}
            onAction={(id) => {
              const item = items.find((i) => i.id === id);
              if (item) frame.go({ name: 'fiche', item });
            }}
            emptyText={`Rien ne correspond à « ${query.trim()} ».`}
          />
        </>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
