import type { ReactNode } from 'react';
import { Actions, Button, Message, PageTitle } from '../ui';
import { stepNumberText } from './journey';
import './setup.css';

/** A step of the journey: its title, its number inside the journey, and a warning line under the form. */
export function StepPage({
  title,
  number,
  error,
  children,
  screen = 'parcours',
}: {
  title: string;
  number: number | null;
  error?: string | null;
  children: ReactNode;
  screen?: string;
}) {
  return (
    <div className="frame-page setup-step" data-screen={screen}>
      {number !== null ? <p className="setup-step__number">{stepNumberText(number)}</p> : null}
      <PageTitle>{title}</PageTitle>
      {children}
      {error ? <Message tone="warning">{error}</Message> : null}
    </div>
  );
}

/**
 * A step opened from the settings on what is already set: the stored values, the action that
 * changes them, and the way back.
 */
export function StoredStepPage({
  title,
  number,
  change,
  onDone,
  children,
}: {
  title: string;
  number: number | null;
  change: { label: string; onPress: () => void };
  onDone: () => void;
  children: ReactNode;
}) {
  return (
    <StepPage title={title} number={number}>
      {children}
      <Actions>
        <Button variant="primary" onPress={change.onPress}>
          {change.label}
        </Button>
        <Button variant="plain" onPress={onDone}>
          Retour aux réglages
        </Button>
      </Actions>
    </StepPage>
  );
}
