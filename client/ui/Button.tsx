import type { ReactNode } from 'react';
import { Button as AriaButton } from 'react-aria-components';
import './ui.css';

export type ButtonVariant = 'primary' | 'secondary' | 'plain' | 'danger';

export type ButtonProps = {
  children: ReactNode;
  onPress?: () => void;
  variant?: ButtonVariant;
  type?: 'button' | 'submit';
  isDisabled?: boolean;
  /** Shown while the button's call runs: the button stays in place but cannot be pressed again. */
  isBusy?: boolean;
  'aria-label'?: string;
  className?: string;
};

export function Button({
  children,
  onPress,
  variant = 'secondary',
  type = 'button',
  isDisabled,
  isBusy,
  className,
  ...rest
}: ButtonProps) {
  return (
    <AriaButton
      type={type}
      onPress={onPress}
      isDisabled={isDisabled || isBusy}
      aria-label={rest['aria-label']}
      data-busy={isBusy ? 'true' : undefined}
      className={`ui-button ui-button--${variant}${className ? ` ${className}` : ''}`}
    >
      {children}
    </AriaButton>
  );
}
