import type { ReactNode } from 'react';
import './ui.css';

/** Title of a page: one `h1` per screen. */
export function PageTitle({ children, subtitle }: { children: ReactNode; subtitle?: ReactNode }) {
  return (
    <header className="ui-page-title">
      <h1>{children}</h1>
      {subtitle ? <p className="ui-page-title__subtitle">{subtitle}</p> : null}
    </header>
  );
}

/** A white card that groups what belongs together. */
export function Card({ children, className, label }: { children: ReactNode; className?: string; label?: string }) {
  return (
    <section className={`ui-card${className ? ` ${className}` : ''}`} aria-label={label}>
      {children}
    </section>
  );
}

/** A row of buttons, wrapping on narrow pages. */
export function Actions({ children, align = 'start' }: { children: ReactNode; align?: 'start' | 'end' | 'stretch' }) {
  return <div className={`ui-actions ui-actions--${align}`}>{children}</div>;
}

/** Label and field pairs side by side as the width allows, within the form width; a field without a size takes a row. */
export function FormGrid({ children }: { children: ReactNode }) {
  return <div className="ui-form-grid">{children}</div>;
}
