// The onboarding journey (`parcours`): the steps in the order the service gives, or one
// step alone; when it is done, the screen given as `then`, else the start-up sequence.
import { useEffect, useRef, useState } from 'react';
import { Actions, Button, PageTitle, Message } from '../ui';
import { BusyPage, useCall, useFrame, type ScreenOf } from '../frame';
import { AccountantStep, TradePackStep } from './ChoiceSteps';
import { isCorsicanPostalCode, territoryOfPostalCode, tradePackOfNaf } from './companyRules';
import { HabitsStep } from './HabitsStep';
import { IdentityStep } from './IdentityStep';
import { journeyView } from './journey';
import type { OnboardingState } from './setupContract';
import { SignatureStep } from './SignatureStep';
import { TaxStep } from './TaxStep';
import type { TaxDefaults } from './taxForm';

type Load = { kind: 'loading' } | { kind: 'failed'; message: string } | { kind: 'ready'; state: OnboardingState };

export function JourneyScreen({ screen }: { screen: ScreenOf<'parcours'> }) {
  const { frame } = useFrame();
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  // The activity start the directory gave during this journey, for the tax step.
  const activityStart = useRef<string | null>(null);
  const finished = useRef(false);

  const call = useCall('general');
  const reload = async () => {
    setLoad({ kind: 'loading' });
    await call.read(() => frame.core.api.onboarding(), {
      done: (state) => setLoad({ kind: 'ready', state }),
      failure: (failure) => {
        setLoad({ kind: 'failed', message: frame.core.errorMessage(failure, 'general') });
        return null;
      },
    });
  };

  const finish = () => {
    if (finished.current) return;
    finished.current = true;
    if (screen.then) frame.go(screen.then);
    else void frame.loadHome();
  };

  useEffect(() => {
    void reload();
    // Loaded once on opening; each finished step loads again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const view = load.kind === 'ready' ? journeyView(load.state, screen.only) : null;
  useEffect(() => {
    if (view?.kind === 'finish') finish();
  });

  if (load.kind === 'loading') return <BusyPage />;
  if (load.kind === 'failed') {
    return (
      <div className="frame-page setup-step" data-screen="parcours">
        <PageTitle>Votre installation</PageTitle>
        <Message tone="warning">{load.message}</Message>
        <Actions>
          <Button variant="primary" onPress={() => void reload()}>
            Réessayer
          </Button>
        </Actions>
      </div>
    );
  }
  if (!view || view.kind === 'finish') return <BusyPage />;

  const { state } = load;
  const done = screen.only ? finish : () => void reload();
  const postalCode = state.identity?.postalCode ?? '';
  const defaults: TaxDefaults = {
    territory: territoryOfPostalCode(postalCode),
    activityStart: activityStart.current,
    corsica: isCorsicanPostalCode(postalCode),
  };
  const common = { number: view.number, onDone: done };
  switch (view.step) {
    case 'IDENTITY':
      return (
        <IdentityStep
          key={view.step}
          {...common}
          stored={screen.stored ? state.identity : null}
          onActivityStart={(date) => (activityStart.current = date)}
        />
      );
    case 'TRADE_PACK': {
      const naf = state.identity?.nafCode ?? null;
      const suggestion = naf ? tradePackOfNaf(naf, state.identity?.nafNomenclature ?? null) : null;
      return <TradePackStep key={view.step} {...common} suggestion={suggestion} />;
    }
    case 'TAXES':
      return (
        <TaxStep
          key={view.step}
          {...common}
          defaults={defaults}
          previous={screen.only ? (state.taxes?.answers ?? null) : null}
          confirmed={screen.stored && !state.taxesStale && !state.taxesIncomplete ? state.taxes : null}
        />
      );
    case 'ACCOUNTANT':
      return <AccountantStep key={view.step} {...common} />;
    case 'MEMORY':
      return <HabitsStep key={view.step} {...common} offerImport={state.memoryImport} />;
    case 'SIGNATURE':
      return <SignatureStep key={view.step} {...common} alone={screen.only !== undefined} />;
  }
}
