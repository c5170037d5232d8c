// The records of the client screens.
import type { NoFields, Screen } from '../../frame';
import type { Client } from './clientRecord';

declare module '../../frame' {
  interface ScreenRecords {
    clients: { archived: boolean };
    client: { id: string };
    'client-fiche': { client: Client; back?: Screen };
    'client-nouveau': NoFields;
  }
}
