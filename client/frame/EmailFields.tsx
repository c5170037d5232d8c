// The fields every sending screen shows for its e-mail: the address (and whether to keep it on
// the client's record), the subject and the message.
import { showsSaveBox, type EmailForm } from '../core';
import { Checkbox, TextArea, TextField } from '../ui';

export function EmailFields({
  draft,
  form,
  change,
  sending,
  messageHelp,
  offerSave = true,
}: {
  draft: { to: string; toName: string | null };
  form: EmailForm;
  change: (patch: Partial<EmailForm>) => void;
  sending: boolean;
  messageHelp?: string;
  /** Whether the address can be kept on a client's record at all. */
  offerSave?: boolean;
}) {
  return (
    <>
      <TextField
        label={`Pour${draft.toName ? ` (${draft.toName})` : ''}`}
        type="email"
        value={form.to}
        onChange={(to) => change({ to })}
        maxLength={254}
        placeholder="prenom.nom@exemple.fr"
        isDisabled={sending}
      />
      {offerSave && showsSaveBox(form.to, draft.to) ? (
        <Checkbox
          isSelected={form.saveEmailOnClient}
          onChange={(saveEmailOnClient) => change({ saveEmailOnClient })}
          isDisabled={sending}
        >
          Enregistrer cette adresse sur la fiche du client
        </Checkbox>
      ) : null}
      <TextField
        label="Objet"
        value={form.subject}
        onChange={(subject) => change({ subject })}
        maxLength={200}
        isDisabled={sending}
      />
      <TextArea
        label="Message"
        value={form.text}
        onChange={(text) => change({ text })}
        rows={10}
        maxLength={20_000}
        isDisabled={sending}
        {...(messageHelp ? { description: messageHelp } : {})}
      />
    </>
  );
}
