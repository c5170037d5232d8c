import type { ReactNode } from 'react';
import { Message, PageTitle } from '../ui';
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
