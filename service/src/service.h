#pragma once
// What every area's routes share: the store, the clock, the mail sink, the options, the keyed
// hash of codes, the sealing of secrets shown again, the address of the public pages, and the
// work done after answers.
#include <memory>

#include "common/background.h"
#include "common/clock.h"
#include "common/keyed_hash.h"
#include "common/options.h"
#include "common/public_address.h"
#include "common/secret_box.h"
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
  Background& later;
  const SecretBox& secrets;
  const PublicAddress& public_address;
};

// Builds the HTTP surface with every area's routes (and the test hooks when asked).
std::unique_ptr<Api> build_api(Services& services);

}  // namespace pelmar
