// The client records are core contracts; the client screens take them from here.
export {
  CLIENT_KINDS,
  SECTION_KEYS,
  clientSchema,
  clientSummarySchema,
  clientsWithSummarySchema,
  overviewSchema,
  sectionLineSchema,
  sectionSchema,
  type Client,
  type ClientKind,
  type ClientSummary,
  type Overview,
  type Section,
  type SectionKey,
  type SectionLine,
} from '../../core';
