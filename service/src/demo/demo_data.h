#pragma once
#include "service.h"

namespace pelmar {

inline constexpr const char* kDemoOwnerEmail = "demo@pelmar.test";

// Seeds a demonstration organisation, once: its owner signs in with kDemoOwnerEmail
// and the code mailed to DATA_DIR/mail/, and lands on the home, its setup finished.
// An existing demo organisation only gets the setup answers, clients and services it
// still lacks; nothing already there is changed. Returns false when nothing was missing.
bool seed_demo_data(Services& services);

}  // namespace pelmar
