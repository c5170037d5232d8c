// The tab bar of "Mes chiffres": the receipts book, the declaration, the thresholds.
import { useFrame } from '../../frame';
import { Button } from '../../ui';
import '../money.css';

type Tab = 'recettes' | 'declarer' | 'seuils';

export function ChiffresTabs({ current }: { current: Tab }) {
  const { frame } = useFrame();
  const tabs: { tab: Tab; label: string; open: () => void }[] = [
    { tab: 'recettes', label: 'Mes recettes', open: () => frame.go({ name: 'recettes' }) },
    { tab: 'declarer', label: 'À déclarer', open: () => frame.go({ name: 'declarer', periodStart: null }) },
    { tab: 'seuils', label: 'Mes seuils', open: () => frame.go({ name: 'seuils' }) },
  ];
  return (
    <nav className="money-tabs" aria-label="Mes chiffres">
      {tabs.map((t) => (
        <Button
          key={t.tab}
          variant={t.tab === current ? 'primary' : 'plain'}
          className={t.tab === current ? 'money-tab money-tab--current' : 'money-tab'}
          onPress={t.open}
        >
          {t.label}
        </Button>
      ))}
    </nav>
  );
}
