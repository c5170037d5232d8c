#pragma once
// The page a client deposits a folder's pieces on, at the address of the folder's live link: the
// company's name and SIRET, the folder's title, and each live piece not yet accepted with what is
// asked and a form to send one file. A deposit goes through its checks in this order, and nothing
// refused touches the disk: a live link (404: cut, replaced, expired, stored away); a piece of
// that folder still asked (409); 40 deposits a link a day (429); a file typed from its first
// bytes within what the piece accepts (415); its size by type (413); 10 files a piece and the
// quotas (409); the scanner (422). A deposit that passes is kept and answers 303 back to the page.
#include <memory>

#include "http/api.h"

namespace pelmar {

class Folders;

void add_deposit_page_routes(Api& api, std::shared_ptr<Folders> folders);

}  // namespace pelmar
