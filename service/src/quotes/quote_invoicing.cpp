/*
 * Keeps one process-wide atomic pointer to the provider, not owned and null at first, so callers
 * test it.
 */
#include "quotes/quote_invoicing.h"

#include <atomic>

namespace pelmar {

namespace {
std::atomic<const QuoteInvoicing*> provided{nullptr};
}  // namespace

void provide_quote_invoicing(const QuoteInvoicing* invoicing) { provided.store(invoicing); }

const QuoteInvoicing* quote_invoicing() { return provided.load(); }

}  // namespace pelmar
