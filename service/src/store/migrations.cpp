/*
 * Brings a database to the current schema by running, in order, the SQL texts it hasn't had yet.
 * The place of a text in the list is its version: the database keeps in user_version how many it
 * has taken, and migrate starts from there. Texts build on earlier ones, as the ledger refers to
 * invoices and payments, and step 13 drops indexes that steps 3 and 4 made, so their order can't
 * change. A schema change goes in as a new text at the end, because a database that is past a text
 * doesn't read it again.
 */
#include "store/migrations.h"

#include <string>
#include <vector>

namespace pelmar {

namespace {
// Instants are stored as integer milliseconds since the epoch; secrets only as hex digests
// (short codes under the service's keyed hash, since migration 7).
const std::vector<std::string> kMigrations = {
    // 1: organisations, users, sessions, codes, attempt counters.
    R"sql(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  trade_pack TEXT CHECK (trade_pack IN ('CHANTIER','INTERVENTION','COMMANDE','DOSSIER')),
  time_zone TEXT NOT NULL DEFAULT 'Europe/Paris',
  created_at INTEGER NOT NULL
);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  role TEXT NOT NULL CHECK (role IN ('ADMIN','FIELD')),
  display_name TEXT NOT NULL,
  email TEXT UNIQUE,
  status TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE','DISABLED')),
  created_at INTEGER NOT NULL,
  CHECK ((role = 'ADMIN') = (email IS NOT NULL))
);
CREATE INDEX users_by_organization ON users(organization_id, created_at);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_by_user ON sessions(user_id);
CREATE TABLE sign_in_codes (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX sign_in_codes_by_user ON sign_in_codes(user_id, created_at);
CREATE TABLE pairing_codes (
  code_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX pairing_codes_by_user ON pairing_codes(user_id);
CREATE TABLE attempt_counters (
  scope TEXT NOT NULL,
  key_hash TEXT NOT NULL,
  window_start INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (scope, key_hash)
);
)sql",
    // 2: actions to approve (payload in its canonical JSON form, digest of that form).
    R"sql(
CREATE TABLE actions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('EMAIL','QUOTE_EMAIL','INVOICE_EMAIL','INVOICE_REMINDER','DOCUMENT_EMAIL','DEPOT_EMAIL','REQUEST_REPLY')),
  payload TEXT NOT NULL,
  payload_sha256 TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('PENDING_APPROVAL','APPROVED','EXECUTING','DONE','FAILED','REJECTED')),
  execute_at INTEGER,
  outcome TEXT CHECK (outcome IN ('REFUSE','ERREUR','INCERTAIN')),
  link_url TEXT,
  slot_taken INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  done_at INTEGER
);
CREATE INDEX actions_by_organization ON actions(organization_id, status, created_at);
CREATE INDEX actions_due ON actions(status, execute_at);
)sql",
    // 3: clients, catalog items with their stock, stock movements.
    R"sql(
CREATE TABLE clients (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  name TEXT NOT NULL,
  email TEXT,
  phone TEXT,
  address_line1 TEXT,
  address_line2 TEXT,
  postal_code TEXT,
  city TEXT,
  kind TEXT CHECK (kind IN ('PARTICULIER','PROFESSIONNEL')),
  siren TEXT CHECK (siren IS NULL OR kind = 'PROFESSIONNEL'),
  country TEXT NOT NULL,
  archived INTEGER NOT NULL DEFAULT 0,
  anonymized_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX clients_by_organization ON clients(organization_id, archived);
CREATE TABLE catalog_items (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('ARTICLE','PRESTATION')),
  label TEXT NOT NULL,
  reference TEXT,
  unit TEXT NOT NULL,
  unit_price_cents INTEGER NOT NULL CHECK (unit_price_cents BETWEEN 0 AND 100000000),
  vat_category TEXT NOT NULL,
  purchase_price_cents INTEGER CHECK (purchase_price_cents BETWEEN 0 AND 100000000),
  archived INTEGER NOT NULL DEFAULT 0,
  has_movements INTEGER NOT NULL DEFAULT 0,
  on_request_link INTEGER NOT NULL DEFAULT 0,
  restock_days INTEGER,
  duration_minutes INTEGER,
  physical_milli INTEGER NOT NULL DEFAULT 0,
  reserved_milli INTEGER NOT NULL DEFAULT 0 CHECK (reserved_milli >= 0),
  created_at INTEGER NOT NULL
);
CREATE INDEX catalog_items_by_organization ON catalog_items(organization_id, archived);
CREATE TABLE stock_movements (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  item_id TEXT NOT NULL REFERENCES catalog_items(id),
  kind TEXT NOT NULL CHECK (kind IN ('RECEPTION','RECOMPTE','RESERVATION','LIBERATION','SORTIE_RESERVEE','SORTIE_DIRECTE','RETOUR_CLIENT')),
  physical_delta_milli INTEGER NOT NULL,
  reserved_delta_milli INTEGER NOT NULL,
  note TEXT,
  user_id TEXT,
  user_name TEXT,
  at INTEGER NOT NULL
);
CREATE INDEX stock_movements_by_item ON stock_movements(item_id, at);
)sql",
    // 4: quotes with their lines and yearly counters; quote and invoice settings; the invoice counter start.
    R"sql(
CREATE TABLE quotes (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  local_draft_id TEXT,
  number TEXT,
  status TEXT NOT NULL CHECK (status IN ('BROUILLON','SIGNE','ACCEPTE','REFUSE','REMPLACE','ANNULE')),
  client_id TEXT REFERENCES clients(id),
  site TEXT,
  note TEXT,
  validity_days INTEGER NOT NULL CHECK (validity_days BETWEEN 1 AND 365),
  deposit_bp INTEGER CHECK (deposit_bp IS NULL OR deposit_bp BETWEEN 1 AND 10000),
  charges_vat INTEGER,
  signed_at INTEGER,
  valid_until TEXT,
  correction_of TEXT REFERENCES quotes(id),
  replaced_by_quote_id TEXT REFERENCES quotes(id),
  discarded_at INTEGER,
  has_pdf INTEGER NOT NULL DEFAULT 0,
  last_email_to TEXT,
  last_email_at INTEGER,
  edited_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (organization_id, local_draft_id),
  UNIQUE (organization_id, number),
  CHECK ((status = 'BROUILLON') = (number IS NULL))
);
CREATE INDEX quotes_by_organization ON quotes(organization_id, updated_at);
CREATE INDEX quotes_by_client ON quotes(client_id);
CREATE TABLE quote_lines (
  quote_id TEXT NOT NULL REFERENCES quotes(id),
  position INTEGER NOT NULL,
  catalog_item_id TEXT REFERENCES catalog_items(id),
  label TEXT NOT NULL,
  unit TEXT NOT NULL,
  qty_milli INTEGER NOT NULL CHECK (qty_milli BETWEEN 1 AND 1000000000),
  unit_price_cents INTEGER NOT NULL CHECK (unit_price_cents BETWEEN 0 AND 100000000),
  vat_category TEXT NOT NULL,
  vat_bp INTEGER,
  PRIMARY KEY (quote_id, position)
);
CREATE TABLE quote_counters (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  year INTEGER NOT NULL,
  last_number INTEGER NOT NULL,
  PRIMARY KEY (organization_id, year)
);
CREATE TABLE quote_settings (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  validity_days INTEGER NOT NULL,
  payment_terms TEXT NOT NULL,
  deposit_bp INTEGER,
  free_quote INTEGER NOT NULL,
  insurer_name TEXT,
  insurance_policy TEXT,
  insurance_area TEXT
);
CREATE TABLE invoice_settings (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  payment_days INTEGER NOT NULL,
  late_penalty_text TEXT NOT NULL,
  discount_text TEXT NOT NULL,
  vat_number TEXT,
  vat_number_confirmed INTEGER NOT NULL,
  share_capital_cents INTEGER,
  registration TEXT,
  vat_on_debits INTEGER NOT NULL,
  approved_center INTEGER NOT NULL
);
CREATE TABLE invoice_counter_starts (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  year INTEGER NOT NULL,
  last_number INTEGER NOT NULL CHECK (last_number BETWEEN 0 AND 999999),
  set_at INTEGER NOT NULL,
  PRIMARY KEY (organization_id, year)
);
)sql",
    // 5: the company behind an owner account: identity, accountant, working habits, confirmed taxes,
    // signature, and the steps answered later.
    R"sql(
CREATE TABLE company_profiles (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  identity TEXT,
  has_accountant INTEGER,
  memory TEXT,
  memory_deferred INTEGER NOT NULL DEFAULT 0,
  tax_answers TEXT,
  tax_rates TEXT,
  taxes_confirmed_at INTEGER,
  taxes_deferred INTEGER NOT NULL DEFAULT 0,
  signature_png BLOB,
  signature_source TEXT CHECK (signature_source IN ('DRAWN','PHOTO')),
  signature_created_at INTEGER,
  signature_deferred INTEGER NOT NULL DEFAULT 0,
  CHECK ((tax_answers IS NULL) = (tax_rates IS NULL)),
  CHECK ((signature_png IS NULL) = (signature_source IS NULL))
);
)sql",
    // 6: what signed quotes keep: their PDF once rendered, the stock their acceptance reserved,
    // and their prepared e-mails with the owner's wish to keep the address on the client.
    R"sql(
CREATE TABLE quote_pdfs (
  quote_id TEXT PRIMARY KEY REFERENCES quotes(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  pdf BLOB NOT NULL,
  sha256 TEXT NOT NULL,
  file_name TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE quote_reservations (
  quote_id TEXT NOT NULL REFERENCES quotes(id),
  item_id TEXT NOT NULL REFERENCES catalog_items(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  label TEXT NOT NULL,
  unit TEXT NOT NULL,
  qty_milli INTEGER NOT NULL CHECK (qty_milli > 0),
  covered_milli INTEGER NOT NULL CHECK (covered_milli BETWEEN 0 AND qty_milli),
  PRIMARY KEY (quote_id, item_id)
);
CREATE TABLE quote_emails (
  action_id TEXT PRIMARY KEY REFERENCES actions(id),
  quote_id TEXT NOT NULL REFERENCES quotes(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  save_email_on_client INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX quote_emails_by_quote ON quote_emails(quote_id);
)sql",
    // 7: whether a quote was saved from a version it held (an update) since its creation, so that
    // a creation sent again by the device draft no longer lands on it.
    R"sql(
ALTER TABLE quotes ADD COLUMN saved_from_version INTEGER NOT NULL DEFAULT 0;
)sql",
    // 8: what a signed quote prints, kept at signing: its client block, and the whole print
    // its PDF is rendered from (the signature image and the identity its stamp is drawn from).
    R"sql(
ALTER TABLE quotes ADD COLUMN signed_client TEXT;
CREATE TABLE quote_prints (
  quote_id TEXT PRIMARY KEY REFERENCES quotes(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  print TEXT NOT NULL,
  signature_png BLOB,
  stamp_identity TEXT
);
)sql",
    // 9: sign-in and pairing codes are stored under the service's keyed hash from now on. The
    // ones stored before under a plain digest could be found back from a copy: they are voided.
    R"sql(
DELETE FROM sign_in_codes;
DELETE FROM pairing_codes;
)sql",
    // 10: invoices, deposit invoices and credit notes with their lines; their yearly counters;
    // what an issued one prints, kept at issue, and its PDF once rendered. Written so that it can
    // run again over a schema that has them (a database whose version was set back).
    R"sql(
CREATE TABLE IF NOT EXISTS invoices (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('FACTURE','AVOIR','ACOMPTE')),
  status TEXT NOT NULL CHECK (status IN ('BROUILLON','EMISE')),
  number TEXT,
  client_id TEXT REFERENCES clients(id),
  quote_id TEXT REFERENCES quotes(id),
  credited_invoice_id TEXT REFERENCES invoices(id),
  corrects_invoice_id TEXT REFERENCES invoices(id),
  site TEXT,
  operation_date TEXT,
  purchase_order TEXT,
  payment_days INTEGER NOT NULL CHECK (payment_days BETWEEN 0 AND 60),
  note TEXT,
  deposit_mode TEXT CHECK (deposit_mode IN ('DEVIS','POURCENTAGE','MONTANT')),
  deposit_value INTEGER,
  issued_at INTEGER,
  issued_on TEXT,
  due_on TEXT,
  operation_nature TEXT CHECK (operation_nature IN ('BIENS','SERVICES','BIENS_ET_SERVICES')),
  total_ht_cents INTEGER,
  total_vat_cents INTEGER,
  total_ttc_cents INTEGER,
  frozen TEXT,
  printed_client_name TEXT,
  deducts_deposits INTEGER NOT NULL DEFAULT 0,
  cancelled_by TEXT REFERENCES invoices(id),
  has_pdf INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (organization_id, number),
  CHECK ((status = 'BROUILLON') = (number IS NULL)),
  CHECK ((status = 'BROUILLON') = (frozen IS NULL)),
  CHECK ((kind = 'ACOMPTE') = (deposit_mode IS NOT NULL)),
  CHECK ((kind = 'AVOIR') = (credited_invoice_id IS NOT NULL))
);
CREATE INDEX IF NOT EXISTS invoices_by_organization ON invoices(organization_id, updated_at DESC, id);
CREATE INDEX IF NOT EXISTS invoices_by_quote ON invoices(quote_id);
CREATE INDEX IF NOT EXISTS invoices_by_credited ON invoices(credited_invoice_id);
CREATE INDEX IF NOT EXISTS invoices_by_client ON invoices(client_id);
CREATE TABLE IF NOT EXISTS invoice_lines (
  id TEXT PRIMARY KEY,
  invoice_id TEXT NOT NULL REFERENCES invoices(id),
  position INTEGER NOT NULL,
  catalog_item_id TEXT REFERENCES catalog_items(id),
  credited_line_id TEXT REFERENCES invoice_lines(id),
  label TEXT NOT NULL,
  unit TEXT NOT NULL,
  qty_milli INTEGER NOT NULL CHECK (qty_milli BETWEEN 1 AND 1000000000),
  unit_price_cents INTEGER NOT NULL CHECK (unit_price_cents >= 0),
  vat_category TEXT NOT NULL,
  nature TEXT NOT NULL CHECK (nature IN ('BIEN','SERVICE')),
  back_to_stock INTEGER NOT NULL DEFAULT 0,
  vat_bp INTEGER,
  line_total_cents INTEGER,
  stocked INTEGER NOT NULL DEFAULT 0,
  UNIQUE (invoice_id, position)
);
CREATE INDEX IF NOT EXISTS invoice_lines_by_credited ON invoice_lines(credited_line_id);
CREATE TABLE IF NOT EXISTS invoice_counters (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  year INTEGER NOT NULL,
  last_number INTEGER NOT NULL,
  PRIMARY KEY (organization_id, year)
);
CREATE TABLE IF NOT EXISTS credit_note_counters (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  year INTEGER NOT NULL,
  last_number INTEGER NOT NULL,
  PRIMARY KEY (organization_id, year)
);
CREATE TABLE IF NOT EXISTS invoice_prints (
  invoice_id TEXT PRIMARY KEY REFERENCES invoices(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  print TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS invoice_pdfs (
  invoice_id TEXT PRIMARY KEY REFERENCES invoices(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  pdf BLOB NOT NULL,
  sha256 TEXT NOT NULL,
  file_name TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
    // 11: the planning rules; the linked outside calendars (address sealed, found by its keyed
    // hash) and their busy hours as last read. (11 and 12 may run again over themselves.)
    R"sql(
CREATE TABLE IF NOT EXISTS planning_rules (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  buffer_minutes INTEGER NOT NULL,
  notice_days INTEGER NOT NULL,
  parallel_jobs INTEGER NOT NULL,
  default_duration_minutes INTEGER NOT NULL,
  break_start INTEGER,
  break_end INTEGER
);
CREATE TABLE IF NOT EXISTS external_calendars (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('GOOGLE','OUTLOOK')),
  label TEXT NOT NULL,
  address_hash TEXT NOT NULL,
  address_sealed BLOB NOT NULL,
  created_at INTEGER NOT NULL,
  last_ok_at INTEGER,
  refreshed_at INTEGER,
  last_error TEXT,
  truncated INTEGER NOT NULL DEFAULT 0,
  UNIQUE (organization_id, address_hash)
);
CREATE TABLE IF NOT EXISTS calendar_busy (
  calendar_id TEXT NOT NULL REFERENCES external_calendars(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS calendar_busy_by_organization ON calendar_busy(organization_id, start_at);
CREATE INDEX IF NOT EXISTS calendar_busy_by_calendar ON calendar_busy(calendar_id);
)sql",
    // 12: missions with their assignees and their delay e-mails; the published planning.
    R"sql(
CREATE TABLE IF NOT EXISTS missions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  title TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('A_FAIRE','COMMENCEE','TERMINEE','ANNULEE')),
  client_id TEXT REFERENCES clients(id),
  quote_id TEXT REFERENCES quotes(id),
  place TEXT,
  contact_name TEXT,
  contact_phone TEXT,
  scheduled_on TEXT,
  start_time TEXT,
  starts_at INTEGER,
  duration_minutes INTEGER CHECK (duration_minutes BETWEEN 15 AND 1440),
  ends_on TEXT,
  steps TEXT NOT NULL,
  instructions TEXT,
  started_at INTEGER,
  closed_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  CHECK ((start_time IS NULL) = (starts_at IS NULL))
);
CREATE INDEX IF NOT EXISTS missions_by_organization ON missions(organization_id, status, scheduled_on);
CREATE TABLE IF NOT EXISTS mission_assignees (
  mission_id TEXT NOT NULL REFERENCES missions(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  position INTEGER NOT NULL,
  PRIMARY KEY (mission_id, user_id)
);
CREATE INDEX IF NOT EXISTS mission_assignees_by_user ON mission_assignees(user_id);
CREATE TABLE IF NOT EXISTS mission_delay_notices (
  mission_id TEXT NOT NULL REFERENCES missions(id),
  day TEXT NOT NULL,
  action_id TEXT NOT NULL REFERENCES actions(id),
  PRIMARY KEY (mission_id, day)
);
CREATE TABLE IF NOT EXISTS agenda_feeds (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  token_hash TEXT UNIQUE,
  token_sealed BLOB,
  show_titles INTEGER NOT NULL DEFAULT 0,
  CHECK ((token_hash IS NULL) = (token_sealed IS NULL))
);
)sql",
    // 13: the total a quote's lists show, kept when the quote is written so that a list reads it
    // rather than pricing every quote. NULL means "to price again": the triggers set it whenever
    // what prices a quote changes (its lines, whether it is a draft, the VAT it was signed with,
    // the rates its organisation confirmed), in the same transaction, whichever code wrote the
    // change; the quotes area prices it again before the transaction ends. The lists' orders are
    // indexes, so that they are read without sorting, and a client's latest activity is read
    // from an index alone.
    R"sql(
ALTER TABLE quotes ADD COLUMN total_ttc_cents INTEGER;
CREATE INDEX quotes_to_price ON quotes(organization_id) WHERE total_ttc_cents IS NULL;
CREATE INDEX quotes_listed ON quotes(organization_id, updated_at DESC, id);
DROP INDEX quotes_by_organization;
CREATE INDEX quotes_client_activity ON quotes(client_id, updated_at) WHERE discarded_at IS NULL;
CREATE INDEX clients_listed ON clients(organization_id, archived, created_at);
DROP INDEX clients_by_organization;
CREATE TRIGGER quote_line_added AFTER INSERT ON quote_lines BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE id = NEW.quote_id AND total_ttc_cents IS NOT NULL;
END;
CREATE TRIGGER quote_line_changed AFTER UPDATE ON quote_lines BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE id IN (OLD.quote_id, NEW.quote_id) AND total_ttc_cents IS NOT NULL;
END;
CREATE TRIGGER quote_line_removed AFTER DELETE ON quote_lines BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE id = OLD.quote_id AND total_ttc_cents IS NOT NULL;
END;
CREATE TRIGGER quote_pricing_changed AFTER UPDATE OF status, charges_vat ON quotes
WHEN (OLD.status = 'BROUILLON') != (NEW.status = 'BROUILLON') OR OLD.charges_vat IS NOT NEW.charges_vat BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE id = NEW.id;
END;
CREATE TRIGGER confirmed_taxes_changed AFTER UPDATE OF tax_answers, tax_rates, taxes_confirmed_at ON company_profiles BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE organization_id = NEW.organization_id AND status = 'BROUILLON';
END;
CREATE TRIGGER confirmed_taxes_added AFTER INSERT ON company_profiles WHEN NEW.taxes_confirmed_at IS NOT NULL BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE organization_id = NEW.organization_id AND status = 'BROUILLON';
END;
CREATE TRIGGER confirmed_taxes_removed AFTER DELETE ON company_profiles WHEN OLD.taxes_confirmed_at IS NOT NULL BEGIN
  UPDATE quotes SET total_ttc_cents = NULL WHERE organization_id = OLD.organization_id AND status = 'BROUILLON';
END;
)sql",
    // 14: what follows an issued invoice: its payments (a cancelled one stays, marked), its
    // e-mails (with when and where each left) and payment reminders (each an action to approve),
    // and the invoices whose reminders the owner stopped. Written to run again, like 10.
    R"sql(
CREATE TABLE IF NOT EXISTS invoice_payments (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  invoice_id TEXT NOT NULL REFERENCES invoices(id),
  paid_on TEXT NOT NULL,
  method TEXT NOT NULL CHECK (method IN ('VIREMENT','CHEQUE','ESPECES','CARTE','AUTRE')),
  amount_cents INTEGER NOT NULL CHECK (amount_cents BETWEEN 1 AND 10000000000),
  note TEXT,
  cancelled_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS invoice_payments_by_invoice ON invoice_payments(invoice_id, created_at);
CREATE INDEX IF NOT EXISTS invoice_payments_by_organization
  ON invoice_payments(organization_id, cancelled_at, invoice_id, amount_cents, paid_on);
CREATE TABLE IF NOT EXISTS invoice_emails (
  action_id TEXT PRIMARY KEY REFERENCES actions(id),
  invoice_id TEXT NOT NULL REFERENCES invoices(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  save_email_on_client INTEGER NOT NULL,
  sent_to TEXT,
  sent_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS invoice_emails_by_invoice ON invoice_emails(invoice_id, sent_at);
CREATE TABLE IF NOT EXISTS invoice_reminders (
  action_id TEXT PRIMARY KEY REFERENCES actions(id),
  invoice_id TEXT NOT NULL REFERENCES invoices(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  step INTEGER NOT NULL CHECK (step BETWEEN 1 AND 3),
  balance_cents INTEGER NOT NULL,
  discarded INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS invoice_reminders_by_invoice ON invoice_reminders(invoice_id, created_at);
CREATE INDEX IF NOT EXISTS invoice_reminders_by_organization
  ON invoice_reminders(organization_id, discarded, invoice_id, step);
CREATE INDEX IF NOT EXISTS invoices_open_by_due_date
  ON invoices(organization_id, status, kind, due_on, number, id, client_id, total_ttc_cents, cancelled_by);
CREATE TABLE IF NOT EXISTS invoice_reminder_stops (
  invoice_id TEXT PRIMARY KEY REFERENCES invoices(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id)
);
)sql",
    // 15: kept files, held by the records of every area; administrative folders with their pieces,
    // files, deposit links and link e-mails; piece lists; signed documents with their versions.
    // A deposit link's token is stored only as its keyed hash and sealed. Written so that it can
    // run again over a schema that has them (a database whose version was set back).
    R"sql(
CREATE TABLE IF NOT EXISTS kept_files (
  sha256 TEXT PRIMARY KEY,
  holders INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS piece_lists (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  name TEXT NOT NULL,
  items TEXT NOT NULL,
  catalog_item_ids TEXT NOT NULL,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS piece_lists_by_organization ON piece_lists(organization_id, archived, created_at);
CREATE TABLE IF NOT EXISTS folders (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  client_id TEXT NOT NULL REFERENCES clients(id),
  title TEXT NOT NULL,
  quote_id TEXT REFERENCES quotes(id),
  mission_id TEXT,
  opened_at INTEGER NOT NULL,
  archived_at INTEGER,
  first_link_shared_at INTEGER,
  last_link_sent_at INTEGER,
  purged_at INTEGER
);
CREATE INDEX IF NOT EXISTS folders_by_organization ON folders(organization_id, archived_at, opened_at);
CREATE INDEX IF NOT EXISTS folders_by_client ON folders(client_id);
CREATE UNIQUE INDEX IF NOT EXISTS folders_by_quote ON folders(quote_id) WHERE quote_id IS NOT NULL;
CREATE TABLE IF NOT EXISTS folder_pieces (
  id TEXT PRIMARY KEY,
  folder_id TEXT NOT NULL REFERENCES folders(id),
  position INTEGER NOT NULL,
  label TEXT NOT NULL,
  instructions TEXT NOT NULL,
  accept TEXT NOT NULL CHECK (accept IN ('PHOTO','PDF','LES_DEUX')),
  checks TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('A_DEPOSER','RECUE','A_REFAIRE','ACCEPTEE','RETIREE')),
  redo_reason TEXT,
  UNIQUE (folder_id, position)
);
CREATE TABLE IF NOT EXISTS folder_files (
  id TEXT PRIMARY KEY,
  piece_id TEXT NOT NULL REFERENCES folder_pieces(id),
  folder_id TEXT NOT NULL REFERENCES folders(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  seq INTEGER NOT NULL,
  source TEXT NOT NULL CHECK (source IN ('CLIENT','TERRAIN','SIGNATURE','DIRIGEANT')),
  mime TEXT NOT NULL,
  byte_size INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  width INTEGER NOT NULL DEFAULT 0,
  height INTEGER NOT NULL DEFAULT 0,
  received_at INTEGER NOT NULL,
  set_aside INTEGER NOT NULL DEFAULT 0,
  erased_at INTEGER,
  ai_status TEXT NOT NULL CHECK (ai_status IN ('A_FAIRE','EN_COURS','FAITE','ECHEC','SAUTEE')),
  ai_verdict TEXT CHECK (ai_verdict IN ('OK','A_VERIFIER','ILLISIBLE')),
  ai_motif TEXT,
  rechecks INTEGER NOT NULL DEFAULT 0,
  UNIQUE (piece_id, seq)
);
CREATE INDEX IF NOT EXISTS folder_files_by_folder ON folder_files(folder_id);
CREATE INDEX IF NOT EXISTS folder_files_by_organization ON folder_files(organization_id);
CREATE INDEX IF NOT EXISTS folder_files_waiting ON folder_files(ai_status) WHERE ai_status IN ('A_FAIRE','EN_COURS');
CREATE TABLE IF NOT EXISTS folder_links (
  id TEXT PRIMARY KEY,
  folder_id TEXT NOT NULL REFERENCES folders(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  token_hash TEXT NOT NULL UNIQUE,
  token_sealed BLOB NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX IF NOT EXISTS folder_links_by_folder ON folder_links(folder_id, created_at);
CREATE TABLE IF NOT EXISTS folder_emails (
  action_id TEXT PRIMARY KEY REFERENCES actions(id),
  folder_id TEXT NOT NULL REFERENCES folders(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  save_email_on_client INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS folder_emails_by_folder ON folder_emails(folder_id);
CREATE TABLE IF NOT EXISTS folder_reminders (
  folder_id TEXT NOT NULL REFERENCES folders(id),
  sent_from INTEGER NOT NULL,
  step INTEGER NOT NULL,
  action_id TEXT,
  PRIMARY KEY (folder_id, sent_from, step)
);
CREATE TABLE IF NOT EXISTS documents (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  title TEXT NOT NULL,
  client_id TEXT REFERENCES clients(id),
  state TEXT NOT NULL CHECK (state IN ('IMPORTE','SIGNE','ENVOYE')),
  page_count INTEGER NOT NULL,
  prior_signature INTEGER NOT NULL,
  folder_file_id TEXT UNIQUE REFERENCES folder_files(id),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  archived_at INTEGER
);
CREATE INDEX IF NOT EXISTS documents_by_organization ON documents(organization_id, archived_at, updated_at);
CREATE INDEX IF NOT EXISTS documents_by_client ON documents(client_id);
CREATE TABLE IF NOT EXISTS document_versions (
  document_id TEXT NOT NULL REFERENCES documents(id),
  seq INTEGER NOT NULL,
  base_seq INTEGER,
  sha256 TEXT NOT NULL,
  byte_size INTEGER NOT NULL,
  placement_count INTEGER NOT NULL,
  signed_at INTEGER,
  purged_at INTEGER,
  PRIMARY KEY (document_id, seq)
);
CREATE TABLE IF NOT EXISTS document_emails (
  action_id TEXT PRIMARY KEY REFERENCES actions(id),
  document_id TEXT NOT NULL REFERENCES documents(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  save_email_on_client INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS document_emails_by_document ON document_emails(document_id);
)sql",
    // The micro-enterprise's books: one table of entries (payments noted on invoices, receipts
    // without invoice, refunds and the entries that cancel them), the declarations noted with the
    // figures they carried, and the VAT declaration rhythm. Written to run again, like 10.
    R"sql(
CREATE TABLE IF NOT EXISTS ledger_entries (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  source TEXT NOT NULL CHECK (source IN ('PAIEMENT','RECETTE','REMBOURSEMENT')),
  received_on TEXT NOT NULL,
  amount_cents INTEGER NOT NULL,
  method TEXT NOT NULL CHECK (method IN ('VIREMENT','CHEQUE','ESPECES','CARTE','AUTRE')),
  invoice_id TEXT REFERENCES invoices(id),
  payment_id TEXT REFERENCES invoice_payments(id),
  nature TEXT CHECK (nature IN ('BIEN','SERVICE')),
  client_label TEXT,
  reference TEXT,
  vat_bp INTEGER,
  base_cents INTEGER NOT NULL,
  goods_cents INTEGER NOT NULL,
  services_cents INTEGER NOT NULL,
  cancels_id TEXT REFERENCES ledger_entries(id),
  created_at INTEGER NOT NULL,
  CHECK (base_cents = goods_cents + services_cents)
);
CREATE INDEX IF NOT EXISTS ledger_entries_by_day ON ledger_entries(organization_id, received_on, created_at);
CREATE INDEX IF NOT EXISTS ledger_entries_by_invoice ON ledger_entries(invoice_id);
CREATE INDEX IF NOT EXISTS ledger_entries_by_payment ON ledger_entries(payment_id);
CREATE UNIQUE INDEX IF NOT EXISTS ledger_entries_cancelled_once ON ledger_entries(cancels_id);
CREATE TABLE IF NOT EXISTS micro_declarations (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  period_start TEXT NOT NULL,
  period_end TEXT NOT NULL,
  declared_on TEXT NOT NULL,
  figures TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (organization_id, period_start)
);
CREATE TABLE IF NOT EXISTS vat_periods (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  vat_period TEXT NOT NULL CHECK (vat_period IN ('MENSUELLE','TRIMESTRIELLE'))
);
)sql",
    // The connection to the e-invoicing platform, the platform's mailbox of each company (its
    // supplier invoices not yet read), the invoices received with their file, and the answers
    // sent back on them, each held a few seconds before it leaves.
    R"sql(
CREATE TABLE IF NOT EXISTS einvoice_connections (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  state TEXT NOT NULL CHECK (state IN ('AUCUN','EN_VERIFICATION','NON_INSCRIT','ACTIF','A_RECONNECTER','DEBRANCHE')),
  siren TEXT,
  activation_hash TEXT UNIQUE,
  activation_started_at INTEGER,
  activated_at INTEGER,
  last_sync_at INTEGER
);
CREATE INDEX IF NOT EXISTS einvoice_connections_by_siren ON einvoice_connections(siren, state);
CREATE TABLE IF NOT EXISTS einvoice_mailbox (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  file_kind TEXT NOT NULL CHECK (file_kind IN ('XML','PDF')),
  bytes BLOB NOT NULL,
  queued_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS einvoice_mailbox_by_organization ON einvoice_mailbox(organization_id, queued_at);
CREATE TABLE IF NOT EXISTS received_invoices (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  seller_name TEXT,
  seller_siren TEXT,
  number TEXT,
  issue_date TEXT,
  due_date TEXT,
  currency TEXT,
  total_ht_cents INTEGER,
  total_vat_cents INTEGER,
  total_ttc_cents INTEGER,
  vat TEXT NOT NULL,
  is_credit_note INTEGER NOT NULL,
  amounts_to_check INTEGER NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('A_REGARDER','VALIDEE','PAYEE','REFUSEE','ANCIENNE')),
  file_kind TEXT NOT NULL CHECK (file_kind IN ('XML','PDF')),
  file BLOB NOT NULL,
  xml TEXT NOT NULL,
  paid_on TEXT,
  received_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS received_invoices_by_organization ON received_invoices(organization_id, received_at, id);
CREATE TABLE IF NOT EXISTS received_answers (
  id TEXT PRIMARY KEY,
  received_id TEXT NOT NULL REFERENCES received_invoices(id),
  kind TEXT NOT NULL CHECK (kind IN ('VALIDEE','PAYEE','REFUSEE')),
  paid_on TEXT,
  reason TEXT,
  note TEXT,
  state TEXT NOT NULL CHECK (state IN ('EN_ATTENTE','ANNULEE','ENVOYEE','REFUSEE_PAR_PLATEFORME','INCERTAINE')),
  execute_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS received_answers_by_invoice ON received_answers(received_id, created_at);
)sql",
    // Field reports with their transcripts and the suggestions drawn from them; the assistant's
    // monthly spending.
    R"sql(
CREATE TABLE IF NOT EXISTS mission_reports (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  mission_id TEXT NOT NULL REFERENCES missions(id),
  author_id TEXT NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL CHECK (kind IN ('PHOTO','VOCAL')),
  media_type TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  byte_size INTEGER NOT NULL,
  captured_at INTEGER NOT NULL,
  duration_ms INTEGER,
  received_at INTEGER NOT NULL,
  purged_at INTEGER,
  transcript_status TEXT CHECK (transcript_status IN ('EN_ATTENTE','FAITE','ECHEC')),
  transcript_text TEXT,
  transcript_retried INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS mission_reports_by_mission ON mission_reports(mission_id, captured_at);
CREATE TABLE IF NOT EXISTS mission_suggestions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  mission_id TEXT NOT NULL REFERENCES missions(id),
  report_id TEXT NOT NULL UNIQUE REFERENCES mission_reports(id),
  intent TEXT NOT NULL CHECK (intent IN ('STATUT','PREUVE','RESSOURCE','OPPORTUNITE')),
  summary TEXT NOT NULL,
  status_hint TEXT CHECK (status_hint IN ('COMMENCEE','TERMINEE')),
  incident INTEGER NOT NULL,
  catalog_item_id TEXT REFERENCES catalog_items(id),
  state TEXT NOT NULL CHECK (state IN ('PROPOSEE','FAITE','ECARTEE')),
  decided_at INTEGER
);
CREATE INDEX IF NOT EXISTS mission_suggestions_by_mission ON mission_suggestions(mission_id, state);
CREATE TABLE IF NOT EXISTS assistant_spending (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  month TEXT NOT NULL,
  used_centimes INTEGER NOT NULL CHECK (used_centimes >= 0),
  PRIMARY KEY (organization_id, month)
);
)sql",
    // Client requests, their addresses, and their replies with the slots they hold.
    R"sql(
CREATE TABLE IF NOT EXISTS requests (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  source TEXT NOT NULL CHECK (source IN ('LIEN','EMAIL','COLLE')),
  received_at INTEGER NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('NOUVELLE','A_TRAITER','TRAITEE','IGNOREE')),
  status_before_ignore TEXT,
  reading_state TEXT NOT NULL CHECK (reading_state IN ('A_LIRE','EN_COURS','LUE','A_LIRE_VOUS_MEME','INDESIRABLE')),
  light TEXT,
  reading TEXT,
  sender TEXT,
  contact TEXT NOT NULL,
  contact_confirmed INTEGER NOT NULL DEFAULT 0,
  wanted TEXT NOT NULL,
  form_items TEXT NOT NULL DEFAULT '[]',
  wished TEXT,
  honeypot INTEGER NOT NULL DEFAULT 0,
  attachments_count INTEGER NOT NULL DEFAULT 0,
  quote_id TEXT,
  client_id TEXT
);
CREATE INDEX IF NOT EXISTS requests_by_organization ON requests(organization_id, received_at);
CREATE INDEX IF NOT EXISTS requests_to_read ON requests(reading_state);
CREATE TABLE IF NOT EXISTS request_addresses (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('INBOUND','LINK')),
  id TEXT NOT NULL UNIQUE,
  lookup_hash TEXT UNIQUE,
  sealed TEXT,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (organization_id, kind)
);
CREATE TABLE IF NOT EXISTS request_senders (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  email TEXT NOT NULL,
  PRIMARY KEY (organization_id, email)
);
CREATE TABLE IF NOT EXISTS request_replies (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  request_id TEXT NOT NULL REFERENCES requests(id),
  action_id TEXT UNIQUE,
  starts_at INTEGER,
  ends_at INTEGER,
  first_day TEXT,
  last_day TEXT,
  state TEXT NOT NULL CHECK (state IN ('HELD','BOOKED','FREED')),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS request_replies_by_organization ON request_replies(organization_id, state);
CREATE INDEX IF NOT EXISTS request_replies_by_request ON request_replies(request_id);
)sql",
    // Bank accounts with their imported statements and operations, the matches of operations to
    // invoices and receipts, and the expenses typed by hand, classified, or linked to an operation.
    R"sql(
CREATE TABLE IF NOT EXISTS bank_accounts (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  name TEXT NOT NULL,
  last4 TEXT,
  csv_mapping TEXT,
  balance_cents INTEGER,
  balance_on TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS bank_accounts_by_organization ON bank_accounts(organization_id, created_at);
CREATE TABLE IF NOT EXISTS bank_imports (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  account_id TEXT NOT NULL REFERENCES bank_accounts(id),
  format TEXT NOT NULL CHECK (format IN ('CSV','OFX','PDF')),
  period_start TEXT NOT NULL,
  period_end TEXT NOT NULL,
  line_count INTEGER NOT NULL,
  balance_cents INTEGER,
  balance_on TEXT,
  withdrawn_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS bank_imports_by_account ON bank_imports(account_id, withdrawn_at, period_start, period_end);
CREATE INDEX IF NOT EXISTS bank_imports_by_organization ON bank_imports(organization_id, withdrawn_at, period_end);
CREATE TABLE IF NOT EXISTS bank_lines (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  account_id TEXT NOT NULL REFERENCES bank_accounts(id),
  import_id TEXT NOT NULL REFERENCES bank_imports(id),
  operation_on TEXT NOT NULL,
  label TEXT NOT NULL,
  amount_cents INTEGER NOT NULL CHECK (amount_cents <> 0),
  bank_ref TEXT,
  withdrawn INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS bank_lines_by_ref ON bank_lines(account_id, bank_ref);
CREATE INDEX IF NOT EXISTS bank_lines_by_day ON bank_lines(account_id, operation_on, amount_cents);
CREATE INDEX IF NOT EXISTS bank_lines_by_import ON bank_lines(import_id);
CREATE INDEX IF NOT EXISTS bank_lines_by_organization ON bank_lines(organization_id, withdrawn, operation_on);
CREATE TABLE IF NOT EXISTS bank_matches (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  line_id TEXT NOT NULL REFERENCES bank_lines(id),
  kind TEXT NOT NULL CHECK (kind IN ('PAIEMENT_CREE','PAIEMENT_RELIE','RECETTE_SANS_FACTURE','URSSAF','TVA','IGNOREE')),
  invoice_id TEXT REFERENCES invoices(id),
  payment_id TEXT REFERENCES invoice_payments(id),
  cancelled_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS bank_matches_one_standing ON bank_matches(line_id) WHERE cancelled_at IS NULL;
CREATE INDEX IF NOT EXISTS bank_matches_by_payment ON bank_matches(payment_id, cancelled_at);
CREATE INDEX IF NOT EXISTS bank_matches_by_organization ON bank_matches(organization_id, cancelled_at, created_at);
CREATE TABLE IF NOT EXISTS expense_entries (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  spent_on TEXT NOT NULL,
  supplier TEXT NOT NULL,
  label TEXT,
  amount_ttc_cents INTEGER NOT NULL CHECK (amount_ttc_cents BETWEEN 1 AND 10000000000),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS expense_entries_by_day ON expense_entries(organization_id, spent_on);
CREATE TABLE IF NOT EXISTS expense_classifications (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  source TEXT NOT NULL CHECK (source IN ('RECUE','BANQUE','SAISIE')),
  doc_id TEXT NOT NULL,
  category TEXT NOT NULL,
  not_reason TEXT,
  vat_mode TEXT,
  vat_rate_bp INTEGER,
  vat_cents INTEGER,
  suggested_by TEXT NOT NULL,
  supplier_key TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (source, doc_id)
);
CREATE INDEX IF NOT EXISTS expense_classifications_by_organization
  ON expense_classifications(organization_id, updated_at);
CREATE TABLE IF NOT EXISTS expense_links (
  bank_line_id TEXT PRIMARY KEY REFERENCES bank_lines(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  doc_source TEXT NOT NULL CHECK (doc_source IN ('RECUE','SAISIE')),
  doc_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (doc_source, doc_id)
);
)sql",
};
}  // namespace

// The target is the length of the list, so appending a text raises it without a separate constant
// to keep in step. The later texts carry no number in their comments, but their place still gives
// them one: the micro-enterprise's books, right after 15, are 16, and the bank tables, last in the
// list, are 20. Removing a text, or putting one in the middle, would shift the numbers after it,
// and existing databases would then skip a step or run one they already have.
int schema_version_target() { return int(kMigrations.size()); }

// Must have run before code that uses the tables, such as build_api, which writes to the store
// while it sets up the routes. Calling it again on a current database changes nothing, since the
// loop has no step left. If a step throws, the exception reaches the caller: the steps before it
// stay committed, the failed one is undone, and the next call resumes at that same step. A
// database whose version is above the list's length is left as it is, with no error raised.
void migrate(Db& db) {
  // user_version is an integer SQLite keeps in the header of the database file, so it travels with
  // any copy of the file. It is 0 in a new database, which therefore takes the whole list from the
  // first text. SQLite gives it no meaning of its own; here it counts the texts already applied.
  // It is read once, and from then on the loop's own counter follows the progress.
  int version = db.execAndGet("PRAGMA user_version").getInt();
  // The version is also the index of the next text, as versions count from 1 and the list from 0.
  // A database at 12 starts with kMigrations[12], which is step 13, and goes on to the end; one
  // that has them all gives v equal to the size and doesn't enter the loop. The size is cast to
  // int so that the comparison stays between signed numbers.
  for (int v = version; v < int(kMigrations.size()); ++v) {
    // One transaction for each step and not one for the whole run, so a failure late in the list
    // doesn't undo the steps that succeeded. If the text or the version update throws, tx is
    // destroyed without a commit and SQLite rolls back the tables, indexes, triggers and rows the
    // step had touched. A half-made step would otherwise block the next attempt, because a plain
    // CREATE TABLE or ADD COLUMN fails when its table or column is already there.
    SQLite::Transaction tx(db);
    // exec runs all the statements of the text one after the other and throws at the first that
    // fails. The texts must not open or commit a transaction themselves, since they already run
    // inside tx. In texts that use IF NOT EXISTS, a table that is present is left exactly as it
    // is, so editing a column or a CHECK there changes new databases only; existing ones need a
    // further step. Work that needs C++ is done elsewhere: step 13 leaves the totals of existing
    // quotes NULL, and build_api has them priced through keep_quote_totals.
    db.exec(kMigrations[size_t(v)]);
    db.exec("PRAGMA user_version = " + std::to_string(v + 1));  // a constant of ours, not input
    // From here on the step is kept, whatever happens to those that follow. The next turn opens a
    // new transaction, which needs this one closed, as SQLite doesn't nest them.
    tx.commit();
  }
}

}  // namespace pelmar
