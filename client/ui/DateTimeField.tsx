import { useId } from 'react';
import './ui.css';

// A labelled date or time, as a native input: the web views show their own picker for it. A time
// steps by quarter hours in the picker, yet one typed off that grid (09:05) is taken as it is.

export function DateTimeField({
  label,
  type,
  value,
  onChange,
  min,
  max,
}: {
  label: string;
  type: 'date' | 'time';
  value: string;
  onChange: (value: string) => void;
  min?: string;
  max?: string;
}) {
  const id = useId();
  return (
    <div className="ui-field">
      <label className="ui-field__label" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="ui-field__input"
        type={type}
        step={type === 'time' ? 900 : undefined}
        min={min}
        max={max}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}
