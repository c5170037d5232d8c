#pragma once
// The stand-in's speech recognition: deterministic and local. Tests queue, for an organisation,
// what its next audio is heard as (a text, silence, or still under way); an audio with nothing
// queued, or heard while the assistant is switched off, is not understood.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace pelmar {

struct Hearing {
  std::string status;               // FAITE, ECHEC or EN_ATTENTE
  std::optional<std::string> text;  // FAITE only; none when nothing was said
};

class Transcriber {
 public:
  // What the organisation's next audio is heard as; ECHEC when nothing is queued or it is off.
  Hearing hear(const std::string& organization_id);
  // For a dictation: the text of the next audio, only when one is queued (FAITE with a text).
  std::optional<std::string> next_text(const std::string& organization_id);
  void queue(const std::string& organization_id, Hearing hearing);
  void switch_on(const std::string& organization_id, bool on);
  bool is_on(const std::string& organization_id);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<Hearing>> queued_;
  std::set<std::string> off_;
};

}  // namespace pelmar
