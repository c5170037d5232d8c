// The search palette and the feedback dialog have their own screens to come; until then
// their shortcut and sidebar entries open this short dialog so that nothing is dead.
import { Button, Dialog } from '../ui';
import { useFrame } from './FrameContext';

export function PaletteReserved() {
  const { frame, state } = useFrame();
  const open = state.paletteOpen || state.feedbackOpen;
  const close = () => {
    frame.setPaletteOpen(false);
    frame.setFeedbackOpen(false);
  };
  return (
    <Dialog
      title={state.feedbackOpen ? 'Faire un retour' : 'Rechercher'}
      isOpen={open}
      onClose={close}
      actions={
        <Button variant="primary" onPress={close}>
          Fermer
        </Button>
      }
    >
      <p>Bientôt disponible.</p>
    </Dialog>
  );
}
