import { useFrame, type Screen } from '../../frame';
import { ClientForm } from './ClientForm';
import type { Client } from './clientRecord';

// `client-nouveau` and `client-fiche`: the form on a page of its own.

export function ClientFormScreen({ client, back }: { client: Client | null; back?: Screen }) {
  const { frame } = useFrame();
  const leave = () =>
    back ? frame.go(back) : client === null ? frame.go({ name: 'clients', archived: false }) : void frame.loadHome();
  return (
    <div className="frame-page" data-screen={client === null ? 'client-nouveau' : 'client-fiche'}>
      <ClientForm
        standalone
        client={client}
        onCancel={leave}
        onSaved={(saved) => {
          frame.showNotice('Fiche enregistrée.', 'ok');
          if (client === null) frame.go({ name: 'client', id: saved.id });
          else leave();
        }}
      />
    </div>
  );
}
