#pragma once
// What the clients and catalog tests add to the service process: PUT, and a paired field worker.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "service_process.h"

namespace pelmar::testing {

inline Answer put_json(const ServiceProcess& service, const std::string& path, const nlohmann::json& body,
                       const std::string& token) {
  httplib::Client c("127.0.0.1", service.port());
  auto res = c.Put(path.c_str(), {{"Authorization", "Bearer " + token}}, body.dump(), "application/json");
  Answer a;
  if (!res) return a;
  a.status = res->status;
  a.headers = res->headers;
  a.body = nlohmann::json::parse(res->body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}

// A quote line as the editor sends it, without a catalog article.
inline nlohmann::json quote_line(const std::string& label, long long qty_milli, long long price,
                                 const std::string& category = "NORMAL") {
  return {{"catalogItemId", nullptr}, {"label", label},          {"unit", "HEURE"},
          {"qtyMilli", qty_milli},    {"unitPriceCents", price}, {"vatCategory", category}};
}

// A field worker of the owner's organisation, paired on a device.
inline std::string field_worker_token(const ServiceProcess& service, const std::string& owner) {
  auto added = service.post("/team/field-users", {{"displayName", "Louis"}}, owner);
  auto paired = service.post("/auth/pair", {{"code", added.body["code"]}});
  return paired.body["token"].get<std::string>();
}

// The path of the first issue of a 400, for tables of refused bodies.
inline std::string first_issue_path(const Answer& a) {
  if (!a.body.is_object() || !a.body.contains("issues") || a.body["issues"].empty()) return "";
  return a.body["issues"][0]["path"].get<std::string>();
}

// The text of a PDF as a reader extracts it (pdftotext, in the order of the page).
inline std::string pdf_text(const std::string& pdf, const std::string& options = "") {
  static int files = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("pelmar-pdf-" + std::to_string(::getpid()) + "-" + std::to_string(++files) + ".pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen(("pdftotext " + options + " '" + path.string() + "' -").c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  pipe.reset();
  std::filesystem::remove(path);
  return out;
}

}  // namespace pelmar::testing
