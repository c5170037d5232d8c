import { useId } from 'react';

// A calendar date typed or picked in the browser's own field: its value is "YYYY-MM-DD", or
// empty while incomplete.
export function DateInput({
  label,
  value,
  onChange,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div className="ui-field">
      <label className="ui-field__label" htmlFor={id}>
        {label}
      </label>
      <input id={id} className="ui-field__input" type="date" value={value} onChange={(e) => onChange(e.target.value)} />
    </div>
  );
}
