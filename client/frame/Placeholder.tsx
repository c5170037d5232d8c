// The one page shown by every screen registered without its page yet (still to build), so
// that each sidebar entry leads somewhere.
import type { ScreenName } from './screens';
import { BackButton } from './BackButton';
import { PageTitle, Card } from '../ui';
import './frame.css';

export function Placeholder({ name, onBack }: { name: ScreenName; onBack?: () => void }) {
  return (
    <div className="frame-page" data-screen={name}>
      <PageTitle>Bientôt disponible</PageTitle>
      <Card>
        <p className="placeholder__text">
          Cet écran n'est pas encore prêt. Il arrive dans une prochaine version de Pelmar.
        </p>
        <p className="placeholder__name">Écran : {name}</p>
      </Card>
      {onBack ? <BackButton onPress={onBack} /> : null}
    </div>
  );
}
