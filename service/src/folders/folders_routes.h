#pragma once
#include <memory>

#include "folders/folders.h"
#include "http/api.h"

namespace pelmar {

// The owner's routes of piece lists and folders, and the public deposit page.
void add_folder_routes(Api& api, std::shared_ptr<Folders> folders);
// `/_test/folders/switches` (opinions, scanner) and `/_test/folders/run` (work due, now).
void add_folder_test_hooks(Api& api, std::shared_ptr<Folders> folders, std::function<void()> also_run);

}  // namespace pelmar
