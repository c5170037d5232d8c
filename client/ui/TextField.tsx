import { FieldError, Input, Label, Text, TextField as AriaTextField } from 'react-aria-components';
import { fieldClass, type FieldSize } from './fieldSize';
import './ui.css';

export type TextFieldProps = {
  label: string;
  value: string;
  onChange: (value: string) => void;
  type?: 'text' | 'email' | 'search' | 'tel';
  name?: string;
  autoComplete?: string;
  inputMode?: 'text' | 'numeric' | 'email' | 'search' | 'tel';
  placeholder?: string;
  description?: string;
  /** A message of the form itself (not of the service), shown under the field. */
  error?: string | undefined;
  isRequired?: boolean;
  isDisabled?: boolean;
  autoFocus?: boolean;
  maxLength?: number;
  className?: string;
  /** Width by the characters expected (the form's width when not given). */
  size?: FieldSize;
};

export function TextField(props: TextFieldProps) {
  const { label, value, onChange, type = 'text', error, description, className, size, ...rest } = props;
  return (
    <AriaTextField
      className={fieldClass(size, className)}
      data-size={size}
      value={value}
      onChange={onChange}
      type={type}
      name={rest.name}
      autoComplete={rest.autoComplete}
      inputMode={rest.inputMode}
      isRequired={rest.isRequired}
      isDisabled={rest.isDisabled}
      autoFocus={rest.autoFocus}
      maxLength={rest.maxLength}
      isInvalid={error !== undefined}
      validationBehavior="aria"
    >
      <Label className="ui-field__label">{label}</Label>
      <Input className="ui-field__input" placeholder={rest.placeholder} />
      {description ? (
        <Text slot="description" className="ui-field__description">
          {description}
        </Text>
      ) : null}
      <FieldError className="ui-field__error">{error}</FieldError>
    </AriaTextField>
  );
}
