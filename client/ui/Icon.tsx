import type { LucideIcon } from 'lucide-react';
import './ui.css';

/**
 * A decorative icon beside a text that already says the same: hidden from assistive technology.
 * Icons are imported one by one by name where they are used, so only those reach the script.
 */
export function Icon({ icon: Glyph }: { icon: LucideIcon }) {
  return <Glyph className="ui-icon" aria-hidden="true" focusable="false" size={18} strokeWidth={1.75} />;
}
