#pragma once
// The address clients reach the service's public pages at (a folder's deposit page): the one given
// with --public-url, else the address the service listens on, known once it is bound.
#include <mutex>
#include <string>

namespace pelmar {

class PublicAddress {
 public:
  explicit PublicAddress(std::string configured) : configured_(std::move(configured)) {}

  // Called once the listening address is known; it stands in when none was configured.
  void listening_on(const std::string& host, int port);
  // Without a trailing slash, such as `https://pelmar.example` or `http://127.0.0.1:3000`.
  std::string base() const;

 private:
  const std::string configured_;
  mutable std::mutex mutex_;
  std::string listening_;
};

}  // namespace pelmar
