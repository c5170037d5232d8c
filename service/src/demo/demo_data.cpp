#include "demo/demo_data.h"

#include "common/ids.h"

namespace pelmar {

bool seed_demo_data(Services& s) {
  const auto now = static_cast<int64_t>(to_millis(s.clock.now()));
  return s.store.write([&](Db& db) {
    SQLite::Statement known(db, "SELECT 1 FROM users WHERE email = ?");
    known.bind(1, kDemoOwnerEmail);
    if (known.executeStep()) return false;
    const auto organization_id = new_id();
    SQLite::Statement org(db,
                          "INSERT INTO organizations (id, name, trade_pack, created_at) VALUES (?, ?, 'CHANTIER', ?)");
    org.bind(1, organization_id);
    org.bind(2, "Atelier Démo");
    org.bind(3, now);
    org.exec();
    struct Person {
      const char* role;
      const char* name;
      const char* email;
    };
    const Person people[] = {{"ADMIN", "Camille", kDemoOwnerEmail}, {"FIELD", "Louis", nullptr}};
    int64_t order = 0;
    for (const auto& p : people) {
      SQLite::Statement q(db,
                          "INSERT INTO users (id, organization_id, role, display_name, email, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?)");
      q.bind(1, new_id());
      q.bind(2, organization_id);
      q.bind(3, p.role);
      q.bind(4, p.name);
      if (p.email) q.bind(5, p.email);
      else q.bind(5);
      q.bind(6, now + order++);
      q.exec();
    }
    return true;
  });
}

}  // namespace pelmar
