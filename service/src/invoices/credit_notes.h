#pragma once
// Credit notes take back all or part of an issued invoice, under their own yearly number
// `A-{YYYY}-{NNNN}`, in one transaction each; what came back to stock returns to it. An invoice
// entirely taken back is cancelled by its last credit note. A correction is a credit note that
// takes back everything left, followed by an editable copy of the invoice.
#include <nlohmann/json.hpp>
#include <string>

#include "invoices/invoice_input.h"
#include "service.h"

namespace pelmar {

class CreditNotes {
 public:
  explicit CreditNotes(Services& services);

  // The credit note's record. PAS_UNE_FACTURE_EMISE, AVOIR_TOTAL_SEULEMENT, ACOMPTE_DEJA_DEDUIT,
  // RIEN_A_CREDITER, QUANTITE_TROP_GRANDE, STOCK_HORS_BORNES.
  nlohmann::json credit(const std::string& organization_id, const std::string& user_id, const std::string& invoice_id,
                        const CreditNoteInput& input);
  // The copy: a draft that names the invoice it corrects.
  nlohmann::json correct(const std::string& organization_id, const std::string& user_id, const std::string& invoice_id);

 private:
  void render(const std::string& organization_id, const std::string& credit_note_id);
  Services& s_;
};

}  // namespace pelmar
