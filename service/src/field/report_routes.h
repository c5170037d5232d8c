#pragma once
// The routes of field reports: the field worker's missions and uploads, the owner's reports,
// their files, transcripts and suggestions; with the test hooks, the assistant's switches.
#include <memory>

#include "field/reports.h"
#include "http/api.h"
#include "service.h"

namespace pelmar {

void add_report_routes(Api& api, Services& s, std::shared_ptr<Reports> reports,
                       std::shared_ptr<Transcriber> transcriber);

}  // namespace pelmar
