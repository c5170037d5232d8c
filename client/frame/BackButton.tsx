import { Button } from '../ui';
import { useFrame } from './FrameContext';

/** The page's own back control: absent in the shell, where the sidebar replaces it. */
export function BackButton({ onPress, label = 'Retour' }: { onPress: () => void; label?: string }) {
  const { kind } = useFrame();
  if (kind === 'shell') return null;
  return (
    <div className="frame-back">
      <Button variant="plain" onPress={onPress}>
        <span aria-hidden="true">←</span> {label}
      </Button>
    </div>
  );
}
