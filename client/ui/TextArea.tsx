import { FieldError, Label, Text, TextArea as AriaTextArea, TextField as AriaTextField } from 'react-aria-components';
import { fieldClass, type FieldSize } from './fieldSize';
import './ui.css';

export type TextAreaProps = {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** Visible lines. */
  rows?: number;
  description?: string;
  /** A message of the form itself (not of the service), shown under the field. */
  error?: string | undefined;
  isRequired?: boolean;
  isDisabled?: boolean;
  maxLength?: number;
  size?: FieldSize;
  autoFocus?: boolean;
  className?: string;
  /** Called when the focus leaves the field. */
  onBlur?: () => void;
};

/** A multi-line text field, styled and labelled like `TextField`. */
export function TextArea({
  label,
  value,
  onChange,
  rows = 6,
  description,
  error,
  size,
  className,
  ...rest
}: TextAreaProps) {
  return (
    <AriaTextField
      className={fieldClass(size, className)}
      data-size={size}
      autoFocus={rest.autoFocus}
      onBlur={rest.onBlur}
      value={value}
      onChange={onChange}
      isRequired={rest.isRequired}
      isDisabled={rest.isDisabled}
      maxLength={rest.maxLength}
      isInvalid={error !== undefined}
      validationBehavior="aria"
    >
      <Label className="ui-field__label">{label}</Label>
      <AriaTextArea className="ui-field__input ui-field__input--multiline" rows={rows} />
      {description ? (
        <Text slot="description" className="ui-field__description">
          {description}
        </Text>
      ) : null}
      <FieldError className="ui-field__error">{error}</FieldError>
    </AriaTextField>
  );
}
