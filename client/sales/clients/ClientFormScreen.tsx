import { useFrame } from '../../frame/FrameContext';
import type { Screen } from '../../frame/screens';
import { ClientForm } from './ClientForm';
import { clientSchema } from './clientRecord';

// `client-nouveau` and `client-fiche`: the form on a page of its own.

export function ClientFormScreen({ record, back }: { record: unknown | null; back?: Screen }) {
  const { frame } = useFrame();
  const parsed = record === null ? null : clientSchema.safeParse(record);
  const client = parsed?.success ? parsed.data : null;
  const leave = () => (back ? frame.go(back) : record === null ? frame.go({ name: 'clients', archived: false }) : void frame.loadHome());
  return (
    <div className="frame-page" data-screen={record === null ? 'client-nouveau' : 'client-fiche'}>
      <ClientForm
        standalone
        client={client}
        onCancel={leave}
        onSaved={(saved) => {
          frame.showNotice('Fiche enregistrée.', 'ok');
          if (record === null) frame.go({ name: 'client', id: saved.id });
          else leave();
        }}
      />
    </div>
  );
}
