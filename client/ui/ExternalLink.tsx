import type { ReactNode } from 'react';
import { Link as AriaLink } from 'react-aria-components';
import './ui.css';

/**
 * An address outside the application (an official page, a mail or telephone address): a new
 * tab in the browser, the owner's default browser or mail program inside the desktop host.
 * The page opened gets no handle on this one and is not told where it came from.
 */
export function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  return (
    <AriaLink className="ui-link" href={href} target="_blank" rel="noopener noreferrer">
      {children}
    </AriaLink>
  );
}
