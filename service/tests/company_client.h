#pragma once
// Calls the company routes need beyond the shared test process: PUT, raw uploads,
// and file answers.
#include <string>

#include "service_process.h"

namespace pelmar::testing {

Answer put(const ServiceProcess& service, const std::string& path, const nlohmann::json& body,
           const std::string& token);
Answer upload(const ServiceProcess& service, const std::string& path, const std::string& bytes,
              const std::string& media_type, const std::string& token);
// The raw body of a GET (for images), with its status and headers.
struct FileAnswer {
  int status = 0;
  std::string body;
  std::string media_type;
  std::string nosniff;
};
// The status line of an upload announced with `length` bytes and sent without them,
// for limits that must answer from the headers alone.
std::string announced_upload_status(const ServiceProcess& service, const std::string& path, size_t length,
                                    const std::string& token);
FileAnswer get_file(const ServiceProcess& service, const std::string& path, const std::string& token);

}  // namespace pelmar::testing
