// Deferred operations: what screens use to hold an irreversible step for its grace period.
export * from './DeferredOperations';
export * from './awaited';
export * from './countdown';
export * from './pendingText';
export * from './UndoBar';
export * from './useLeaveWarning';
export * from './useDeferred';
