// The design system: every screen is built from these.
export * from './Button';
export * from './TextField';
export * from './TextArea';
export * from './Message';
export * from './tone';
export * from './Dialog';
export * from './Choice';
export * from './List';
export * from './Page';
export * from './ExternalLink';
export * from './pressableStyle';
export * from './SelectField';
export * from './DateTimeField';
export * from './fieldSize';
export * from './Icon';
export * from './focusFirstInvalid';
export * from './Figures';
