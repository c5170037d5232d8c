/*
 * Sends requests to the service process on loopback and folds each outcome into plain values a
 * test can compare. put and upload both end in answer_of, get_file keeps the raw bytes, and
 * announced_upload_status writes its own request head on a bare socket, because an HTTP client
 * would send the body too. Each call opens its own connection, so no state passes from one to the
 * next.
 */
#include "company_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmar::testing {

namespace {
httplib::Headers bearer(const std::string& token) {
  return token.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + token}};
}
// A request without a response gives a default Answer, and a body that does not parse becomes null
// instead of throwing, so a 204 can still be judged by its status.
Answer answer_of(const httplib::Result& r) {
  Answer a;
  if (!r) return a;
  a.status = r->status;
  a.headers = r->headers;
  a.body = nlohmann::json::parse(r->body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}
}  // namespace

Answer put(const ServiceProcess& service, const std::string& path, const nlohmann::json& body,
           const std::string& token) {
  httplib::Client c("127.0.0.1", service.port());
  return answer_of(c.Put(path.c_str(), bearer(token), body.dump(), "application/json"));
}

Answer upload(const ServiceProcess& service, const std::string& path, const std::string& bytes,
              const std::string& media_type, const std::string& token) {
  httplib::Client c("127.0.0.1", service.port());
  c.set_read_timeout(30);
  return answer_of(c.Post(path.c_str(), bearer(token), bytes, media_type.c_str()));
}

std::string announced_upload_status(const ServiceProcess& service, const std::string& path, size_t length,
                                    const std::string& token) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(service.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "";
  }
  const std::string head = "POST " + path + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                           "\r\nContent-Type: application/pdf\r\nContent-Length: " + std::to_string(length) +
                           "\r\n\r\n";
  if (send(fd, head.data(), head.size(), 0) < 0) {
    close(fd);
    return "";
  }
  std::string out;
  char buffer[512];
  ssize_t n;
  // The status line may arrive in pieces: reading goes on until the first CRLF, or until the peer
  // closes or recv fails.
  while (out.find("\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
    out.append(buffer, size_t(n));
  close(fd);
  return out.substr(0, out.find("\r\n"));
}

FileAnswer get_file(const ServiceProcess& service, const std::string& path, const std::string& token) {
  httplib::Client c("127.0.0.1", service.port());
  auto r = c.Get(path.c_str(), bearer(token));
  if (!r) return {};
  return {r->status, r->body, r->get_header_value("Content-Type"), r->get_header_value("X-Content-Type-Options")};
}

}  // namespace pelmar::testing
