/*
 * Declares the function that binds the document endpoints to an Api.
 */
#pragma once
#include <memory>

#include "documents/documents.h"
#include "http/api.h"

namespace pelmar {

void add_document_routes(Api& api, std::shared_ptr<Documents> documents);

}  // namespace pelmar
