// The answers of the action routes are core contracts; the action screens take them from here.
export {
  ACTION_KINDS,
  ACTION_STATUSES,
  actionListSchema,
  actionSchema,
  aiBudgetSchema,
  approvalSchema,
  payloadSchema,
  slotSchema,
  type Action,
  type ActionKind,
  type ActionList,
  type AiBudget,
  type Payload,
  type Slot,
} from '../../core';
