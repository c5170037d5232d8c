/*
 * Binds the invoice addresses, and the two that make an invoice from a quote, to the services that
 * do the work. Each handler reads its body into a typed input where it has one, takes the
 * organisation from the call and never from the body, and wraps the result as a reply. Rules about
 * status, totals or quotes are left to the services, whose failures pass through unhandled here.
 */
#include "invoices/invoices_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
// No field name is listed as expected. Handlers call this before the service, so a body it refuses
// stops the action before anything is written.
void expect_empty(Call& call) { Fields(call.json_body(), {}).done(); }
}  // namespace

// Each handler captures its shared pointer by copy, so the services live as long as the routes
// that use them.
void add_invoice_routes(Api& api, std::shared_ptr<Invoices> invoices, std::shared_ptr<CreditNotes> credit_notes,
                        std::shared_ptr<InvoicePdfs> pdfs) {
  api.add("GET", "/invoices", Access::Owner,
          [invoices](Call& call) { return Reply::json_text(invoices->list(call.organization_id())); });

  api.add("GET", "/invoices/{id}", Access::Owner,
          [invoices](Call& call) { return Reply::json(invoices->get(call.organization_id(), call.param("id"))); });

  api.add(
      "POST", "/invoices", Access::Owner,
      [invoices](Call& call) {
        return Reply::json(invoices->create(call.organization_id(), read_invoice_input(call.json_body())));
      },
      json_body(kInvoiceBodyLimit));

  // One address for both drafts: the body is read as the draft's kind asks.
  api.add(
      "PUT", "/invoices/{id}", Access::Owner,
      [invoices](Call& call) {
        const auto id = call.param("id");
        const auto body = call.json_body();
        // The kind is looked up before the fields are read, so an unknown id answers 404 even when
        // its fields are wrong. This lookup is a separate read that does not test the status; save
        // and save_deposit do that again inside their own write.
        if (invoices->kind_of(call.organization_id(), id) == "ACOMPTE")
          return Reply::json(invoices->save_deposit(call.organization_id(), id, read_deposit_input(body)));
        return Reply::json(invoices->save(call.organization_id(), id, read_invoice_input(body)));
      },
      json_body(kInvoiceBodyLimit));

  api.add("POST", "/invoices/{id}/discard", Access::Owner, [invoices](Call& call) {
    expect_empty(call);
    invoices->discard(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });

  api.add("POST", "/invoices/{id}/issue", Access::Owner, [invoices](Call& call) {
    // The body carries what the owner saw of the draft and is read before the service is called;
    // the user id goes along to say who issued it.
    const auto seen = read_issue_request(call.json_body());
    return Reply::json(invoices->issue(call.organization_id(), call.caller().user_id, call.param("id"), seen));
  });

  // This is a POST although it only reads, because it takes the same body as issuing.
  api.add("POST", "/invoices/{id}/einvoice-check", Access::Owner, [invoices](Call& call) {
    const auto seen = read_issue_request(call.json_body());
    return Reply::json(invoices->einvoice_check(call.organization_id(), call.param("id"), seen));
  });

  api.add("POST", "/invoices/{id}/credit-notes", Access::Owner, [credit_notes](Call& call) {
    const auto input = read_credit_note_input(call.json_body());
    // Here the id in the path is the invoice being credited, not the credit note, which does not
    // exist yet.
    return Reply::json(credit_notes->credit(call.organization_id(), call.caller().user_id, call.param("id"), input));
  });

  api.add("POST", "/invoices/{id}/correct", Access::Owner, [credit_notes](Call& call) {
    expect_empty(call);
    return Reply::json(credit_notes->correct(call.organization_id(), call.caller().user_id, call.param("id")));
  });

  api.add("GET", "/invoices/{id}/pdf", Access::Owner, [pdfs](Call& call) {
    return Reply::file(pdfs->get(call.organization_id(), call.param("id")).bytes, "application/pdf");
  });

  // In this address and the next, the id is the quote's; the new draft's own id comes back in the
  // answer.
  api.add("POST", "/quotes/{id}/invoice", Access::Owner, [invoices](Call& call) {
    expect_empty(call);
    return Reply::json(invoices->from_quote(call.organization_id(), call.param("id")));
  });

  api.add("POST", "/quotes/{id}/deposit-invoice", Access::Owner, [invoices](Call& call) {
    expect_empty(call);
    return Reply::json(invoices->deposit_from_quote(call.organization_id(), call.param("id")));
  });
}

}  // namespace pelmar
