#pragma once
// The owner's routes of e-invoicing and received invoices, the platform's activation page, and
// the test surface that plays the platform's other side (the identity check, the suppliers, the
// failures).
#include <memory>

#include "einvoice/connection.h"
#include "einvoice/received_invoices.h"
#include "http/api.h"

namespace pelmar {

struct Einvoicing {
  std::shared_ptr<LocalPlatform> platform;
  std::shared_ptr<EinvoiceConnection> connection;
  std::shared_ptr<ReceivedInvoices> received;
};

Einvoicing make_einvoicing(Services& s, ReceivedIntake intake = {});
void add_einvoice_routes(Api& api, const Einvoicing& e);
void add_einvoice_test_hooks(Api& api, const Einvoicing& e);

}  // namespace pelmar
