// The home points of a micro-enterprise's figures, beside the actions to approve.
import { Button, Card } from '../../ui';
import { useFrame } from '../FrameContext';
import type { HomeRecord } from '../screens';
import { microPoints } from './microPoints';

export function MicroPoints({ record }: { record: HomeRecord }) {
  const { frame } = useFrame();
  return (
    <>
      {microPoints(record.micro, record.me).map((point) => (
        <Card key={point.family} className={`action-point home-point home-point--${point.tone}`} label={point.title}>
          <h2 className="action-point__title">{point.title}</h2>
          {point.text ? <p className="action-point__text">{point.text}</p> : null}
          <Button
            variant={point.tone === 'warning' ? 'primary' : 'secondary'}
            onPress={() => frame.go(point.action.screen)}
          >
            {point.action.label}
          </Button>
        </Card>
      ))}
    </>
  );
}
