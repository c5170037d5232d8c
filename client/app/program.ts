// The program's root: the frame and every feature area, joined. An area registers its
// screens, openings and readings in its own folder; only a new area is added here.
import type { Openings, Program, ScreenTable } from '../frame';
import { frameArea, registeredTwice } from '../frame';
import { fieldArea } from '../field';
import { foldersArea } from '../folders';
import { moneyArea } from '../money';
import { requestsArea } from '../requests';
import { catalogArea } from '../sales/catalog';
import { clientsArea } from '../sales/clients';
import { invoicesArea } from '../sales/invoices';
import { quotesArea } from '../sales/quotes';
import { settingsArea } from '../sales/settings';
import { setupArea } from '../setup';

export const AREAS = [
  frameArea,
  setupArea,
  clientsArea,
  catalogArea,
  quotesArea,
  settingsArea,
  invoicesArea,
  moneyArea,
  fieldArea,
  requestsArea,
  foldersArea,
] as const;

// Typed as the whole table: a screen declared in `ScreenRecords` that no area registers does
// not compile. A screen registered twice would silently win here, so the join refuses it.
const screens: ScreenTable = {
  ...frameArea.screens,
  ...setupArea.screens,
  ...clientsArea.screens,
  ...catalogArea.screens,
  ...quotesArea.screens,
  ...settingsArea.screens,
  ...invoicesArea.screens,
  ...moneyArea.screens,
  ...fieldArea.screens,
  ...requestsArea.screens,
  ...foldersArea.screens,
};

const twice = registeredTwice(AREAS);
if (twice.length > 0) throw new Error(`screens registered twice: ${twice.join(', ')}`);

export const program: Program = {
  screens,
  // Typed as every opening: one declared in `Openings` that no area offers does not compile.
  openings: (frame): Openings => ({
    ...frameArea.openings(frame),
    ...clientsArea.openings(frame),
    ...quotesArea.openings(frame),
    ...invoicesArea.openings(frame),
  }),
  readings: setupArea.readings,
};
