#pragma once
#include <memory>

#include "assistant/dictation.h"
#include "http/api.h"

namespace pelmar {

// `POST /quotes/dictation` {text, suggestionId?} and `POST /quotes/dictation/audio?suggestionId=`
// with the recording as body and its length in `x-audio-seconds`.
void add_dictation_routes(Api& api, std::shared_ptr<Dictation> dictation);

}  // namespace pelmar
