#pragma once
// What every area's routes share: the store, the clock, the mail sink, the options and the keyed hash of codes.
#include <memory>

#include "common/clock.h"
#include "common/keyed_hash.h"
#include "common/options.h"
#include "mail/mail_sink.h"
#include "store/store.h"

namespace pelmar {

class Api;

struct Services {
  Store& store;
  Clock& clock;
  MailSink& mail;
  const ServiceOptions& options;
  const KeyedHash& codes;
};

// Builds the HTTP surface with every area's routes (and the test hooks when asked).
std::unique_ptr<Api> build_api(Services& services);

}  // namespace pelmar
