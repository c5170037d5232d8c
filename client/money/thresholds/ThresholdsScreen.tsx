// "Mes seuils": the year's cash against the VAT franchise limits and the micro-enterprise ceiling.
import { useEffect, useState } from 'react';
import { formatAmount, formatDate, type ThresholdsReport } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import { Actions, Button, Card, Message, PageTitle } from '../../ui';
import { ChiffresTabs } from '../books/ChiffresTabs';
import { gaugeText, gaugeTitle, gaugeTone, limitEuros, meterPercent } from './gaugeTexts';

export function ThresholdsScreen() {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const me = state.identity;
  const mixed = state.micro?.mixed ?? false;
  const sellsGoods = state.micro?.sellsGoods ?? false;
  const [report, setReport] = useState<ThresholdsReport | null>(null);
  const reading = useCall('chiffres');

  useEffect(() => {
    void reading.read(() => api.microThresholds(), setReport);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.refresh]);

  const year = report?.year ?? 0;
  return (
    <div className="frame-page" data-screen="seuils">
      <PageTitle>Mes seuils</PageTitle>
      <ChiffresTabs current="seuils" />
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {report ? (
        <>
          <p>{`Ce que vous avez encaissé en ${year}, comparé aux limites de l'année.`}</p>
          {!report.chargesVat && report.lastYearExceeded.some((e) => e.family === 'TVA') ? (
            <Message tone="pending">{`En ${year - 1}, vous avez dépassé le seuil de TVA : vous facturez la TVA depuis le 1er janvier ${year}.`}</Message>
          ) : null}
          {report.lastYearExceeded.some((e) => e.family === 'MICRO') ? (
            <Message tone="pending">{`En ${year - 1}, vous avez dépassé le plafond de la micro-entreprise. S'il l'est encore en ${year}, vous en sortirez au 1er janvier ${year + 1}.`}</Message>
          ) : null}
          {report.gauges.map((g) => {
            const tone = gaugeTone(g.level);
            const title = gaugeTitle(g, mixed);
            return (
              <Card key={`${g.family}-${g.scope}`} label={title} className={`money-gauge money-gauge--${tone}`}>
                <h2>{title}</h2>
                {g.unavailable === null && g.baseLimitCents !== null ? (
                  <>
                    <div
                      className="money-meter"
                      role="meter"
                      aria-label={title}
                      aria-valuemin={0}
                      aria-valuemax={100}
                      aria-valuenow={meterPercent(g.ratioBp)}
                    >
                      <div className="money-meter__fill" style={{ width: `${meterPercent(g.ratioBp)}%` }} />
                    </div>
                    <p>{`${formatAmount(g.cumulCents)} sur ${limitEuros(g.baseLimitCents)}`}</p>
                    {g.estimatedOn ? (
                      <p>{`Dépassement estimé vers le ${formatDate(g.estimatedOn)}, au rythme des 3 derniers mois.`}</p>
                    ) : null}
                  </>
                ) : null}
                {g.level === 'OK' ? (
                  <p>{gaugeText(g, report)}</p>
                ) : (
                  <Message tone={tone}>{gaugeText(g, report)}</Message>
                )}
              </Card>
            );
          })}
          {!report.chargesVat && sellsGoods ? (
            <p>
              Pour les ventes de marchandises, le seuil compte légalement à la livraison ou à la facture ; ici, nous
              suivons ce que vous avez encaissé.
            </p>
          ) : null}
          <Actions>
            {report.gauges.some((g) => g.level === 'DEPASSE_MAJORE') && me ? (
              <Button variant="primary" onPress={() => frame.go({ name: 'parcours', me, only: 'TAXES' })}>
                Passer à « je facture la TVA »
              </Button>
            ) : null}
          </Actions>
        </>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
