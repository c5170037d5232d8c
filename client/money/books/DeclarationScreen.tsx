// "À déclarer": the figures of one period to copy into the URSSAF declaration.
import { useEffect, useState } from 'react';
import { formatAmount, formatDate, isApiError, type DeclarationView } from '../../core';
import { BackButton, useCall, useDeferred, useFrame, type Screen } from '../../frame';
import { Actions, Button, Card, Message, PageTitle } from '../../ui';
import { ChiffresTabs } from './ChiffresTabs';
import {
  ACTIVITY_NAMES,
  CONTRIBUTION_NAMES,
  changedText,
  figuresOf,
  missingRateDay,
  periodLink,
  periodName,
  wholeEuros,
} from './periods';
import { declarationId, scheduleDeclaration } from './scheduleBooks';

export function DeclarationScreen({ periodStart }: { periodStart: string | null }) {
  const { frame, state } = useFrame();
  const deferred = useDeferred();
  const api = frame.core.api;
  const me = state.identity;
  const [view, setView] = useState<DeclarationView | null>(null);
  const [missingRhythm, setMissingRhythm] = useState(false);
  const reading = useCall('chiffres');

  useEffect(() => {
    setMissingRhythm(false);
    void reading.read(() => api.microDeclaration(periodStart), {
      done: setView,
      failure: (error) => {
        if (isApiError(error) && error.code === 'REGLAGES_INCOMPLETS') setMissingRhythm(true);
        return frame.core.errorMessage(error, 'chiffres');
      },
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, periodStart, state.refresh]);

  // The tax step alone, coming back to this period.
  const back: Screen = { name: 'declarer', periodStart };
  const taxStep = () => me && frame.go({ name: 'parcours', me, only: 'TAXES', then: back });

  const figures = view ? figuresOf(view.figures) : null;
  const shown = view?.declared ? view.declared.figures : figures;
  const waiting = view ? deferred.isPending(declarationId(view.period.start)) : false;
  const others = view ? view.undeclared.filter((p) => p.start !== view.period.start) : [];
  const changed = view ? changedText(view) : null;
  const missing = view ? missingRateDay(view.figures) : null;

  return (
    <div className="frame-page" data-screen="declarer">
      <PageTitle>À déclarer</PageTitle>
      <ChiffresTabs current="declarer" />
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {missingRhythm ? (
        <Button variant="primary" onPress={taxStep}>
          Compléter mes taux
        </Button>
      ) : null}
      {view ? (
        <>
          <p>
            <strong>{periodName(view.period)}</strong>
            {` · à déclarer avant le ${formatDate(view.period.dueOn)}`}
          </p>
          {others.length > 0 ? (
            <Card label="Périodes pas encore notées comme déclarées">
              <h2>Périodes pas encore notées comme déclarées</h2>
              {others.map((p) => (
                <Button
                  key={p.start}
                  variant="plain"
                  onPress={() => frame.go({ name: 'declarer', periodStart: p.start })}
                >
                  {periodLink(p)}
                </Button>
              ))}
            </Card>
          ) : null}
          {missing && !view.declared ? (
            <>
              <Message tone="warning">{`Un taux manque pour le ${formatDate(missing)} : vérifiez vos taux.`}</Message>
              <Button onPress={taxStep}>Vérifier mes taux</Button>
            </>
          ) : null}
          {shown ? (
            <>
              {shown.caByActivity.map((a) => (
                <Card key={a.activity} label={`${ACTIVITY_NAMES[a.activity] ?? a.activity} : à recopier`}>
                  <h2>{`${ACTIVITY_NAMES[a.activity] ?? a.activity} : à recopier`}</h2>
                  <p className="money-big">{wholeEuros(a.roundedEuros)}</p>
                  <p>{`Montant exact du livre : ${formatAmount(a.exactCents)}`}</p>
                </Card>
              ))}
              <ul className="money-totals" aria-label="Cotisations">
                {shown.contributions.map((c) => (
                  <li key={`${c.kind}-${c.activity}-${c.rateBp}`} style={{ display: 'contents' }}>
                    <span>{CONTRIBUTION_NAMES[c.kind] ?? c.kind}</span>
                    <span>{wholeEuros(c.roundedEuros)}</span>
                  </li>
                ))}
                <li style={{ display: 'contents' }}>
                  <strong>Total à payer (environ)</strong>
                  <strong>{wholeEuros(shown.totalEuros)}</strong>
                </li>
              </ul>
              <p>L'URSSAF calcule elle-même le montant exact à partir de ce que vous déclarez.</p>
            </>
          ) : null}
          {view.firstDelay ? (
            <Message tone="info">
              Première année : votre première déclaration se fait au plus tôt 90 jours après le début de votre activité.
            </Message>
          ) : null}
          {changed ? <Message tone="pending">{changed}</Message> : null}
          {view.declared ? (
            <Message tone="ok">{`Noté comme déclaré le ${formatDate(view.declared.declaredOn)}.`}</Message>
          ) : !view.ended ? (
            <p>Vous pourrez déclarer cette période une fois qu'elle sera terminée.</p>
          ) : null}
          <Actions>
            {view.ended && !view.declared && figures ? (
              <Button
                variant="primary"
                isDisabled={waiting}
                onPress={() => scheduleDeclaration(frame, view.period.start)}
              >
                {waiting ? 'Enregistrement…' : "J'ai déclaré"}
              </Button>
            ) : null}
            {view.ended ? (
              <Button onPress={() => frame.go({ name: 'declarer', periodStart: null })}>Période en cours</Button>
            ) : null}
          </Actions>
        </>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
