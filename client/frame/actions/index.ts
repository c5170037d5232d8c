// Actions to approve: the three screens and what sending screens use to approve.
export * from './actionContract';
export * from './actionTexts';
export * from './approval';
export * from './slotText';
export * from './ActionsScreen';
export * from './VerifyScreen';
export * from './AdjustScreen';
export * from './ActionsPoint';
