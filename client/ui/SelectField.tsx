import { useId } from 'react';
import { fieldClass, type FieldSize } from './fieldSize';
import './ui.css';

// A labelled choice from a short list, as a native select: the web views show
// their own accessible picker for it, keyboard included.

export type SelectOption = { value: string; label: string };

export function SelectField({
  label,
  value,
  options,
  onChange,
  isDisabled,
  className,
  size,
  error,
}: {
  label: string;
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
  isDisabled?: boolean;
  className?: string;
  /** Width by the characters of the longest choice (the form's width when not given). */
  size?: FieldSize;
  /** What is wrong with the choice, shown under it and read with it. */
  error?: string | undefined;
}) {
  const id = useId();
  const errorId = `${id}-error`;
  return (
    <div className={fieldClass(size, className)} data-size={size}>
      <label className="ui-field__label" htmlFor={id}>
        {label}
      </label>
      <select
        id={id}
        className="ui-field__input"
        value={value}
        disabled={isDisabled}
        aria-invalid={error !== undefined ? true : undefined}
        aria-describedby={error !== undefined ? errorId : undefined}
        onChange={(e) => onChange(e.target.value)}
      >
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
      {error !== undefined ? (
        <span id={errorId} className="ui-field__error">
          {error}
        </span>
      ) : null}
    </div>
  );
}
