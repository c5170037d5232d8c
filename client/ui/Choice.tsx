import type { ReactNode } from 'react';
import { Checkbox as AriaCheckbox, Label, Radio, RadioGroup as AriaRadioGroup } from 'react-aria-components';
import './ui.css';

export type RadioOption<V extends string> = { value: V; label: string; isDisabled?: boolean };

export function RadioGroup<V extends string>({
  label,
  value,
  onChange,
  options,
  isDisabled,
}: {
  label: string;
  value: V | null;
  onChange: (value: V) => void;
  options: readonly RadioOption<V>[];
  isDisabled?: boolean;
}) {
  return (
    <AriaRadioGroup className="ui-radio-group" value={value} onChange={(v) => onChange(v as V)} isDisabled={isDisabled}>
      <Label className="ui-field__label">{label}</Label>
      {options.map((o) => (
        <Radio key={o.value} value={o.value} isDisabled={o.isDisabled} className="ui-radio">
          <span className="ui-radio__mark" aria-hidden="true" />
          {o.label}
        </Radio>
      ))}
    </AriaRadioGroup>
  );
}

export function Checkbox({
  children,
  isSelected,
  onChange,
  isDisabled,
}: {
  children: ReactNode;
  isSelected: boolean;
  onChange: (selected: boolean) => void;
  isDisabled?: boolean;
}) {
  return (
    <AriaCheckbox className="ui-checkbox" isSelected={isSelected} onChange={onChange} isDisabled={isDisabled}>
      <span className="ui-checkbox__box" aria-hidden="true">
        <svg viewBox="0 0 16 16" className="ui-checkbox__tick">
          <path d="M3.5 8.5l3 3 6-7" fill="none" stroke="currentColor" strokeWidth="2" />
        </svg>
      </span>
      {children}
    </AriaCheckbox>
  );
}
