import type { ReactNode } from 'react';
import { Button as AriaButton } from 'react-aria-components';
import './ui.css';

export type ButtonVariant = 'primary' | 'secondary' | 'plain' | 'danger';

/**
 * The rank of an action on its screen: one primary per screen state, secondary ones outlined,
 * tertiary ones as text, and the destructive one in its own style, last. Decision functions
 * that choose a screen's buttons give each its rank; the screen only draws it.
 */
export type ActionRank = 'primary' | 'secondary' | 'tertiary' | 'destructive';

const RANK_VARIANTS: Readonly<Record<ActionRank, ButtonVariant>> = {
  primary: 'primary',
  secondary: 'secondary',
  tertiary: 'plain',
  destructive: 'danger',
};

export type ButtonProps = {
  children: ReactNode;
  onPress?: () => void;
  variant?: ButtonVariant;
  /** The action's rank, which decides its style (in place of `variant`). */
  rank?: ActionRank;
  type?: 'button' | 'submit';
  isDisabled?: boolean;
  /** Shown while the button's call runs: the button stays in place but cannot be pressed again. */
  isBusy?: boolean;
  'aria-label'?: string;
  /** The id of the line that says why the button is disabled (`useDisabledNote`). */
  describedBy?: string | undefined;
  className?: string;
};

export function Button({
  children,
  onPress,
  variant = 'secondary',
  rank,
  type = 'button',
  isDisabled,
  isBusy,
  describedBy,
  className,
  ...rest
}: ButtonProps) {
  return (
    <AriaButton
      type={type}
      onPress={onPress}
      isDisabled={isDisabled || isBusy}
      aria-label={rest['aria-label']}
      aria-describedby={describedBy}
      data-busy={isBusy ? 'true' : undefined}
      className={`ui-button ui-button--${rank ? RANK_VARIANTS[rank] : variant}${className ? ` ${className}` : ''}`}
    >
      {children}
    </AriaButton>
  );
}
