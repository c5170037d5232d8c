#pragma once
// A raw HTTP exchange on loopback, for what an HTTP client library would not send (a body
// announced and never sent, a connection closed halfway).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace pelmar::testing {

// Sends raw bytes (then closes the sending side when asked) and returns the first answer (headers and announced body).
inline std::string raw_exchange(int port, const std::string& bytes, bool then_half_close = false) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return "";
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (then_half_close) shutdown(fd, SHUT_WR);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
    out.append(buf, size_t(n));
    auto end = out.find("\r\n\r\n");
    auto length_at = out.find("Content-Length: ");
    if (end != std::string::npos && length_at != std::string::npos &&
        out.size() >= end + 4 + std::stoul(out.substr(length_at + 16)))
      break;
  }
  close(fd);
  return out;
}

}  // namespace pelmar::testing
