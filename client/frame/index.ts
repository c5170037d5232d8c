// The public door of the application frame: what the feature areas and the program's root
// use. Feature areas import the frame from here only.
export * from './screens';
export * from './areas';
export * from './offers';
export { frameArea } from './frameArea';
export { AppFrame, type AppFrameProps } from './AppFrame';
export { createFrameCore, formatClockTime, type FrameCoreSettings } from './coreBindings';
export type { FrameAreas, FrameController, FrameState, NavigationToken, Notice } from './FrameController';
export { useFrame, type FrameValue } from './FrameContext';
export type { FrameKind, Layout } from './frameKind';
export type { MoveOptions } from './navigation';
export type { ErrorContext, FrameCore } from './ports';
export type { Identity, Role, TradePack } from './identity';
export { BackButton } from './BackButton';
export { BusyPage } from './BusyPage';
export { BrandHeader } from './Brand';
export { offlineLine } from './home/homeSummary';
export { SEND_UNAVAILABLE, sendPrepared, type SendPrepared, type SendResult } from './actions/approval';
export { slotText } from './actions/slotText';
export * from './deferred';
export { useCall, type CallSteps, type Outcome, type ScreenCall } from './useCall';
export { useShownRecord } from './useShownRecord';
export { saveFile } from './saveFile';
export { Placeholder } from './Placeholder';
export { EmailFields } from './EmailFields';
