#pragma once
// The stand-in of the accredited e-invoicing platform and of the official directory behind it:
// deterministic and local, with a switch for each of its failure modes. The switches are a test
// surface only (they start at "everything works" on every start); what the platform holds
// (connections, mailboxes, answers) is in the database.
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace pelmar {

class LocalPlatform {
 public:
  bool down() const;
  void set_down(bool down);

  // How the next answer to a supplier settles (`ENVOYEE` unless set), used once.
  std::string take_answer_outcome();
  void set_next_answer_outcome(std::string outcome);

  // Every valid SIREN is in the directory unless switched out.
  bool in_directory(const std::string& siren) const;
  void set_outside_directory(std::set<std::string> sirens);

 private:
  mutable std::mutex mutex_;
  bool down_ = false;
  std::optional<std::string> next_answer_;
  std::set<std::string> outside_directory_;
};

}  // namespace pelmar
