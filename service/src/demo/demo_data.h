#pragma once
#include "service.h"

namespace pelmar {

inline constexpr const char* kDemoOwnerEmail = "demo@pelmar.test";

// Seeds a demonstration organisation, once: its owner signs in with kDemoOwnerEmail
// and the code mailed to DATA_DIR/mail/. Returns false when it was already there.
bool seed_demo_data(Services& services);

}  // namespace pelmar
