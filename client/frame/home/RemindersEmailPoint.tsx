// The home's point for payment reminders held because their client has no e-mail address,
// leading to the first such client's record.
import { Button, Card } from '../../ui';
import { useFrame } from '../FrameContext';
import type { HomeRecord } from '../screens';
import './home.css';

export const remindersEmailTitle = (count: number): string =>
  count === 1 ? "1 relance attend l'email du client" : `${count} relances attendent l'email du client`;

export function RemindersEmailPoint({ record }: { record: HomeRecord }) {
  const { frame } = useFrame();
  const missing = record.missingEmail;
  if (!missing || missing.count <= 0) return null;
  return (
    <Card className="home-point" label="Relances sans email">
      <h2 className="home-point__title">{remindersEmailTitle(missing.count)}</h2>
      <p className="home-point__text">Ajoutez son adresse : la relance sera préparée au prochain passage.</p>
      <Button variant="primary" onPress={() => void frame.open.openClient(missing.firstClientId, record)}>
        Compléter
      </Button>
    </Card>
  );
}
