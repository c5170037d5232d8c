// The assistant's budget of the month, which the home warns about.
import { z } from 'zod';
import { monthSchema } from '../../values/schemas';
import type { Endpoints } from '../endpoints';

const count = z.number().int().min(0);

export const aiBudgetSchema = z.object({
  state: z.enum(['NORMAL', 'ALERTE', 'DEPASSE']),
  percentBp: count,
  usedCentimes: count,
  capCentimes: count,
  month: monthSchema,
});
export type AiBudget = z.infer<typeof aiBudgetSchema>;

export function budgetCalls(at: Endpoints) {
  return {
    aiBudget: async (): Promise<AiBudget> => at.get(aiBudgetSchema, '/ai/budget'),
  };
}
