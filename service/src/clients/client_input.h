#pragma once
// The body of a client's creation or update, checked against its contract.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

struct ClientInput {
  std::string name;
  std::optional<std::string> email, phone, address_line1, address_line2, postal_code, city, kind, siren;
  std::string country = "FR";
};

ClientInput read_client_input(const nlohmann::json& body);

}  // namespace pelmar
