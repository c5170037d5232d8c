// The book's three irreversible writes, each held 5 seconds on the strip: a receipt, the
// cancellation of an entry, the note that a period was declared. Whatever the answer, the open
// screen reads the book again.
import type { FrameController } from '../../frame';
import type { ReceiptInput } from '../../core';

export const cancellationId = (entryId: string): string => `recette-annul-${entryId}`;
export const declarationId = (periodStart: string): string => `declaration-${periodStart}`;

function schedule(frame: FrameController, id: string, label: string, call: () => Promise<unknown>, done: string) {
  frame.deferred.scheduleLocal({
    id,
    label,
    failureContext: 'chiffres',
    async run() {
      try {
        await call();
        frame.showNotice(done, 'ok');
      } finally {
        frame.bumpRefresh();
      }
    },
  });
}

export function scheduleReceipt(frame: FrameController, input: ReceiptInput): void {
  const api = frame.core.api;
  schedule(
    frame,
    `recette-${crypto.randomUUID()}`,
    'Recette programmée',
    () => api.addReceipt(input),
    'Recette ajoutée.',
  );
}

export function scheduleCancellation(frame: FrameController, entryId: string): void {
  const api = frame.core.api;
  schedule(
    frame,
    cancellationId(entryId),
    'Annulation programmée',
    () => api.cancelReceipt(entryId),
    'Écriture annulée.',
  );
}

export function scheduleDeclaration(frame: FrameController, periodStart: string): void {
  const api = frame.core.api;
  schedule(
    frame,
    declarationId(periodStart),
    'Déclaration notée dans 5 secondes',
    () => api.declare(periodStart),
    'Noté comme déclaré.',
  );
}
