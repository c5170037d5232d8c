// Admission limits that keep the device store small.
export const MAX_UNSENT_ITEMS = 100;
export const MAX_UNSYNCED_DRAFTS = 50;
