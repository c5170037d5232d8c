import { useEffect, useRef, useState } from 'react';
import type { ClientRequest } from '../core';
import { useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle, StatusLine, TextField } from '../ui';
import { ReadingPoll } from './readingPoll';
import { contactBodySchema } from './requestBodies';
import { lineTone } from './RequestsScreen';
import {
  attachmentsText,
  formItemLine,
  isBeingRead,
  lightLine,
  primaryButton,
  receptionLine,
  secondaryActions,
  STALE_AGENDA,
  statusText,
  understoodLine,
  wishedText,
  type Secondary,
} from './requestView';
import './requests.css';

export const CHECK_EMAIL_FIRST = "Vérifiez l'email du client avant de lui répondre.";
const CHECK_FIELDS = 'Vérifiez les informations saisies.';

type ContactForm = { name: string; email: string; phone: string; address: string };

const formOf = (request: ClientRequest): ContactForm => ({
  name: request.contact.name ?? '',
  email: request.contact.email ?? '',
  phone: request.contact.phone ?? '',
  address: request.contact.address ?? '',
});

const orNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

export function RequestScreen({ id }: { id: string }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [request, setRequest] = useState<ClientRequest | null>(null);
  const [form, setForm] = useState<ContactForm | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const call = useCall('demandes');
  const poll = useRef<ReadingPoll | null>(null);

  const show = (answer: ClientRequest) => {
    setRequest(answer);
    poll.current?.start(answer);
  };

  useEffect(() => {
    const token = frame.token();
    poll.current = new ReadingPoll({
      read: () => api.request(id),
      answered: (answer) => {
        if (!token.stale()) setRequest(answer);
      },
      failed: () => undefined,
    });
    void call.read(() => api.openRequest(id), show);
    return () => poll.current?.stop();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id]);

  if (!request) {
    return (
      <div className="frame-page" data-screen="demande">
        {call.error ? <Message tone="warning">{call.error}</Message> : <p>Chargement…</p>}
        <Actions>
          <Button variant="plain" onPress={() => frame.go({ name: 'demandes' })}>
            Retour
          </Button>
        </Actions>
      </div>
    );
  }

  const here = { name: 'demande' as const, id };
  const formOpen = form !== null;
  const status = statusText(request);
  const reading = request.detail;
  const light = lightLine(request);
  const attachments = attachmentsText(request.attachmentsCount);

  const act = (run: () => Promise<ClientRequest>) => {
    setNotice(null);
    return call.run(run, show);
  };
  const openQuote = (quoteId: string) => frame.open.openQuote(quoteId, here);
  const prepareQuote = () => {
    setNotice(null);
    return call.run(
      () => api.requestQuote(id),
      (prepared) => openQuote(prepared.quoteId),
    );
  };
  const readAgain = () => {
    setNotice(null);
    return call.run(
      () => api.readRequest(id),
      () => {
        const reading: ClientRequest = { ...request, readingState: 'EN_COURS' };
        show(reading);
      },
    );
  };
  const reply = () => frame.go({ name: 'reponse-demande', id });
  const saveContact = () => {
    if (!form) return;
    if (form.name.trim() === '') {
      call.setError('Indiquez le nom du client.');
      return;
    }
    const body = contactBodySchema.safeParse({
      name: form.name,
      email: orNull(form.email),
      phone: orNull(form.phone),
      address: orNull(form.address),
    });
    if (!body.success) {
      call.setError(CHECK_FIELDS);
      return;
    }
    setNotice(null);
    void call.run(
      () => api.saveRequestContact(id, body.data),
      (answer) => {
        setForm(null);
        show(answer);
      },
    );
  };

  const primary = primaryButton(request, formOpen);
  const runPrimary = () => {
    if (primary === 'Enregistrer les coordonnées') saveContact();
    else if (primary === 'Ouvrir le devis' && request.quoteId) void call.run(() => openQuote(request.quoteId!));
    else if (primary === "Lire avec l'assistant") void readAgain();
    else if (primary === 'Préparer le devis') void prepareQuote();
    else if (primary === 'Poser la question') reply();
  };

  const runSecondary = (action: Secondary) => {
    switch (action.kind) {
      case 'REPONDRE':
      case 'QUESTION':
        return reply();
      case 'VERIFIER_EMAIL':
        setForm(formOf(request));
        setNotice(CHECK_EMAIL_FIRST);
        return;
      case 'DEVIS':
        return void prepareQuote();
      case 'COORDONNEES':
        setNotice(null);
        return setForm(formOf(request));
      case 'CLIENT':
        return void act(() => api.requestClient(id));
      case 'ROUVRIR':
        return void act(() => api.reopenRequest(id));
      case 'IGNORER':
        return void act(() => api.ignoreRequest(id));
      case 'RETOUR':
        return frame.go({ name: 'demandes' });
      case 'ANNULER':
        return setForm(null);
      case 'APPELER':
        return;
    }
  };

  const field = (key: keyof ContactForm) => (value: string) => setForm((f) => (f ? { ...f, [key]: value } : f));

  return (
    <div className="frame-page requests-sheet" data-screen="demande">
      <PageTitle>{request.contact.name ?? 'Sans nom'}</PageTitle>
      {notice ? <Message tone="info">{notice}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      <div className="requests-sheet__columns">
        <div className="requests-sheet__main">
          <Card label="Ce que le client a écrit">
            <h2 className="requests-heading">Ce que le client a écrit</h2>
            {request.formItems.length > 0 ? (
              <ul className="requests-lines">
                {request.formItems.map((item, index) => (
                  <li key={index}>{formItemLine(item)}</li>
                ))}
              </ul>
            ) : null}
            <p className="requests-wanted" data-testid="request-wanted">
              {request.wanted}
            </p>
            {attachments ? <p className="requests-muted">{attachments}</p> : null}
          </Card>
          <Card label="Coordonnées">
            <h2 className="requests-heading">
              Coordonnées
              {!request.contactConfirmed ? <span className="requests-pending"> (à vérifier)</span> : null}
            </h2>
            {form ? (
              <div className="requests-contact-form">
                <TextField label="Nom" value={form.name} onChange={field('name')} maxLength={120} />
                <TextField label="Email" type="email" value={form.email} onChange={field('email')} maxLength={254} />
                <TextField label="Téléphone" type="tel" value={form.phone} onChange={field('phone')} maxLength={30} />
                <TextField label="Adresse" value={form.address} onChange={field('address')} maxLength={300} />
              </div>
            ) : (
              <div className="requests-contact">
                {request.contact.email ? <p>{request.contact.email}</p> : null}
                {request.contact.phone ? <p>{request.contact.phone}</p> : null}
                {request.contact.address ? <p>{request.contact.address}</p> : null}
                {request.clientName ? <StatusLine tone="ok">{`Client : ${request.clientName}`}</StatusLine> : null}
              </div>
            )}
          </Card>
        </div>
        <aside className="requests-sheet__side">
          <p className="requests-muted">{receptionLine(request)}</p>
          <h2 className="requests-heading">Ce que Pelmar a compris</h2>
          <StatusLine tone={lineTone(status.tone)}>{status.text}</StatusLine>
          {isBeingRead(request) ? <p>Pelmar lit la demande…</p> : null}
          {request.readingState === 'A_LIRE_VOUS_MEME' ? (
            <p>Pelmar n'a pas lu cette demande. Lisez-la vous-même, ou demandez à l'assistant.</p>
          ) : null}
          {reading && reading.lines.length > 0 ? (
            <ul className="requests-lines">
              {reading.lines.map((line, index) => (
                <li key={index}>{understoodLine(line)}</li>
              ))}
            </ul>
          ) : null}
          <p>{`Pour quand : ${wishedText(request.wished)}`}</p>
          {light ? <StatusLine tone={lineTone(status.tone)}>{light}</StatusLine> : null}
          {reading?.slot && reading.staleAgenda ? (
            <StatusLine tone="pending">{STALE_AGENDA(reading.staleAgenda.label)}</StatusLine>
          ) : null}
          {request.light === 'ROUGE' && reading?.question ? (
            <p>{`Question à poser au client : « ${reading.question} »`}</p>
          ) : null}
        </aside>
      </div>
      <Actions>
        {primary ? (
          <Button variant="primary" isDisabled={call.busy} isBusy={call.busy} onPress={runPrimary}>
            {primary}
          </Button>
        ) : null}
        {secondaryActions(request, formOpen).map((action) =>
          action.kind === 'APPELER' ? (
            <a key={action.kind} className="requests-call" href={action.href}>
              {action.label}
            </a>
          ) : (
            <Button
              key={action.kind}
              variant={action.kind === 'IGNORER' || action.kind === 'RETOUR' ? 'plain' : 'secondary'}
              isDisabled={call.busy && action.kind !== 'RETOUR'}
              onPress={() => runSecondary(action)}
            >
              {action.label}
            </Button>
          ),
        )}
      </Actions>
    </div>
  );
}
