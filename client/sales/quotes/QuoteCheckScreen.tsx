import { useCallback, useEffect, useState } from 'react';
import { useCall, useFrame, BackButton } from '../../frame';
import { Actions, Button, Message, PageTitle, useDisabledNote } from '../../ui';
import { QuotePreview } from './QuotePreview';
import type { QuoteRecord, QuoteSettings } from './quoteRecord';
import { QUOTE_TEXTS, SIGN_BLOCKER_TEXT, type BlockerRepair } from './quoteTexts';
import { useImage } from './useImage';
import './quotes.css';

// "Vérifier avant de signer": what still blocks signing, with its repair, the
// quote as it will be signed, and the signing that carries what was shown.
export function QuoteCheckScreen({ id, fromRequest = false }: { id: string; fromRequest?: boolean }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const [quote, setQuote] = useState<QuoteRecord | null>(null);
  const [settings, setSettings] = useState<QuoteSettings | null>(null);
  const call = useCall('general');
  const { error } = call;
  // Signing keeps its own busy state: the preview reads again after a refused signing meanwhile.
  const [busy, setBusy] = useState(false);

  const load = async () => {
    void call.read(() => api.quoteSettings(), { done: setSettings, failure: () => null });
    await call.read(() => api.quote(id), setQuote);
  };

  useEffect(() => {
    void load();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, id, state.refresh]);

  const blockers = quote?.signBlockers ?? [];
  const signatureLoad = useCallback(() => api.signatureBlob(), [api]);
  const stampLoad = useCallback(() => api.stampBlob(), [api]);
  const signature = useImage(quote && !blockers.includes('SIGNATURE_MANQUANTE') ? signatureLoad : null);
  const stamp = useImage(quote && !blockers.includes('IDENTITE_MANQUANTE') ? stampLoad : null);

  // Through the frame's opening, so that a draft of this quote kept on the device is taken along.
  const edit = () => {
    if (quote) void frame.open.openQuote(quote.id);
  };
  const repair = (to: NonNullable<BlockerRepair>['to']) => {
    const back = { name: 'devis-apercu', id } as const;
    if (to === 'EDITOR') return edit();
    if (to === 'SETTINGS') return frame.go({ name: 'reglages-devis', back });
    if (state.identity) frame.go({ name: 'parcours', me: state.identity, only: to, then: back });
  };
  const sign = async () => {
    if (!quote) return;
    setBusy(true);
    const signed = await call.run(
      () => api.signAndStamp(quote.id, { updatedAt: quote.updatedAt, totalTtcCents: quote.totalTtcCents }),
      (answer) => {
        frame.showNotice(`Devis ${answer.number ?? ''} signé et tamponné.`, 'ok');
        frame.go({ name: 'devis-signe', quote: answer });
      },
    );
    if (signed?.ok) return;
    // The preview shows the version that is now on the service.
    if (signed) await load();
    setBusy(false);
  };

  const blockedNote = useDisabledNote(blockers.length > 0 ? QUOTE_TEXTS.blockedSign : null);

  return (
    <div className="frame-page" data-screen="devis-apercu">
      <PageTitle>Vérifier avant de signer</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      {blockers.length > 0 ? (
        <section className="quote-editor__section" aria-label="Avant de signer">
          <h2>Avant de signer</h2>
          {blockers.map((code) => {
            const { text, repair: fix } = SIGN_BLOCKER_TEXT[code];
            return (
              <div key={code} className="quote-blocker">
                <Message tone="pending">{text}</Message>
                {fix ? <Button onPress={() => repair(fix.to)}>{fix.label}</Button> : null}
              </div>
            );
          })}
        </section>
      ) : null}
      {quote ? (
        <QuotePreview quote={quote} settings={settings}>
          <div className="quote-preview__sign" aria-label="Signature et tampon">
            <div>
              <p>Le dirigeant</p>
              {signature ? <img src={signature} alt="Votre signature" /> : <p>Signature</p>}
            </div>
            {stamp ? <img src={stamp} alt="Votre tampon" /> : null}
          </div>
          <p className="quotes-note">{QUOTE_TEXTS.signNote}</p>
        </QuotePreview>
      ) : null}
      <Actions>
        <Button
          variant="primary"
          isDisabled={busy || !quote || blockers.length > 0}
          describedBy={blockedNote.describedBy}
          onPress={() => void sign()}
        >
          Signer et tamponner
        </Button>
        <Button isDisabled={!quote} onPress={edit}>
          Modifier le devis
        </Button>
      </Actions>
      {blockedNote.note}
      <BackButton
        label={fromRequest ? 'Retour à la demande' : 'Retour à mes devis'}
        onPress={() => frame.go(fromRequest ? { name: 'demandes' } : { name: 'devis' })}
      />
    </div>
  );
}
