/*
 * Seeds a demonstration organisation in three steps: the organisation with its members, the setup
 * answers, then clients and services. Each step looks at what is stored and adds only what is
 * absent, so a repeated call changes nothing once all is there. The setup and the books go through
 * the same classes and input readers as real data, while the organisation and its users are
 * inserted directly. The organisation's id, found or created first, ties the steps together.
 */
#include "demo/demo_data.h"

#include <cairo.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "catalog/catalog.h"
#include "clients/clients.h"
#include "common/ids.h"
#include "company/company.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The demo organisation and its two members, once; the id of the owner's organisation either way.
std::string demo_organization(Services& s, bool& created) {
  const auto now = static_cast<int64_t>(to_millis(s.clock.now()));
  return s.store.write([&](Db& db) {
    // The owner's address is the mark of the demo organisation: if a user has it, that user's
    // organisation is taken as it is and created stays false.
    SQLite::Statement known(db, "SELECT organization_id FROM users WHERE email = ?");
    known.bind(1, kDemoOwnerEmail);
    if (known.executeStep()) return known.getColumn(0).getString();
    auto organization_id = new_id();
    SQLite::Statement org(db, "INSERT INTO organizations (id, name, created_at) VALUES (?, ?, ?)");
    org.bind(1, organization_id);
    org.bind(2, "Atelier Démo");
    org.bind(3, now);
    org.exec();
    struct Person {
      const char* role;
      const char* name;
      const char* email;
    };
    // Louis has no address, so only Camille's row can be found by the query above.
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
      // Binding without a value stores NULL.
      if (p.email) q.bind(5, p.email);
      else q.bind(5);
      // One millisecond apart, so that sorting by creation date puts Camille before Louis.
      q.bind(6, now + order++);
      q.exec();
    }
    created = true;
    return organization_id;
  });
}

// Cairo hands over the PNG in pieces, so each call adds to the string that closure points to.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A handwritten-looking flourish in the program's signature ink (grey 26, opaque) on a transparent background.
std::string demo_signature_png() {
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
  // A new ARGB32 image starts fully transparent, so no background is painted. The smart pointers
  // release the surface and the context even when the encoding throws.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 260, 90), cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 26 / 255.0, 26 / 255.0, 26 / 255.0);
  cairo_set_line_width(cr.get(), 3);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  // A looped capital, a run of small waves, and an underline that swings back.
  cairo_move_to(cr.get(), 52, 22);
  // Each curve starts where the previous one ended: the last two numbers are its end point and the
  // next one's start, so moving one point changes two curves.
  cairo_curve_to(cr.get(), 20, 14, 10, 62, 38, 66);
  cairo_curve_to(cr.get(), 56, 68, 66, 52, 70, 44);
  cairo_curve_to(cr.get(), 80, 30, 86, 60, 96, 50);
  cairo_curve_to(cr.get(), 106, 38, 110, 60, 122, 50);
  cairo_curve_to(cr.get(), 134, 40, 136, 62, 150, 50);
  cairo_curve_to(cr.get(), 160, 20, 170, 22, 166, 60);
  cairo_curve_to(cr.get(), 176, 40, 186, 44, 196, 52);
  cairo_curve_to(cr.get(), 206, 58, 216, 36, 232, 42);
  // Starts a separate line, so that the underline is not joined to the end of the name; the single
  // stroke below draws both.
  cairo_move_to(cr.get(), 30, 78);
  cairo_curve_to(cr.get(), 100, 70, 180, 68, 240, 72);
  cairo_curve_to(cr.get(), 220, 76, 200, 80, 186, 84);
  cairo_stroke(cr.get());
  cairo_surface_flush(surface.get());
  std::string png;
  // The string is filled through append and is complete only when the status is a success.
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("demo signature encoding failed");
  return png;
}

// Fills in, through the company area's own rules, each answer of the setup that is still missing:
// a plumber in Lyon, micro-entrepreneur without VAT, who calls his jobs interventions.
bool finish_setup(Services& s, const std::string& org) {
  Company company(s);
  // Read once, before any write, so each test below sees the state as it was at the start. The
  // state must hold every key tested here, with null for a missing answer, because reading an
  // absent key of a constant JSON object is not allowed.
  const auto state = company.onboarding(org);
  bool wrote = false;
  if (state["identity"].is_null()) {
    // The directory masks this sole trader's details: the identity is completed by hand.
    company.save_identity(org, read_identity({{"siret", "52109876500014"},
                                              {"legalName", "Atelier Démo"},
                                              {"addressLine1", "8 rue Paul Bert"},
                                              {"addressLine2", nullptr},
                                              {"postalCode", "69003"},
                                              {"city", "Lyon"},
                                              {"legalFormCode", "1000"},
                                              {"nafCode", nullptr},
                                              {"nafNomenclature", nullptr},
                                              {"source", "MANUAL"}}));
    wrote = true;
  }
  if (state["tradePack"].is_null()) {
    company.save_trade_pack(org, "INTERVENTION");
    wrote = true;
  }
  if (state["taxes"].is_null()) {
    // The same answers go to the preview and to the confirmation. By the rules of preview_rates
    // they need two rows from 2026-01-01 on: 2120 for SERVICES_BIC and 30 for ARTISAN. With
    // vlOption false and chargesVat NO, no other row is asked for.
    const auto answers = read_tax_answers({{"territory", "FR_METRO"},
                                           {"isMicro", true},
                                           {"microActivity", "SERVICES_BIC"},
                                           {"cfpCategory", "ARTISAN"},
                                           {"vlOption", false},
                                           {"activityStart", "2021-03-15"},
                                           {"chargesVat", "NO"},
                                           {"declarationPeriod", "TRIMESTRIELLE"},
                                           {"secondMicroActivity", nullptr}},
                                          true);
    // The rates in force today, confirmed exactly as the preview shows them.
    const auto preview = company.preview_taxes(org, answers);
    // The rates can be confirmed only if the preview gave them, so a refusal stops the seeding
    // here.
    if (preview["status"] != "OK") throw std::runtime_error("demo tax answers cannot be confirmed");
    company.confirm_taxes(org, answers, preview["rates"]);
    wrote = true;
  }
  // Null means not answered, whereas false is an answer; testing for false would save it again at
  // each call.
  if (state["hasAccountant"].is_null()) {
    company.save_accountant(org, false);
    wrote = true;
  }
  if (state["memory"].is_null()) {
    // Prices are in cents: 9000 is 90 euros.
    company.save_memory(org,
                        read_working_habits({{"offers",
                                              {{{"label", "Recherche de fuite"}, {"usualPriceCents", 9000}},
                                               {{"label", "Remplacement de mitigeur"}, {"usualPriceCents", 14000}},
                                               {{"label", "Débouchage de canalisation"}, {"usualPriceCents", 12000}}}},
                                             {"workDays", {"MON", "TUE", "WED", "THU", "FRI"}},
                                             {"workHours", {{"start", "08:00"}, {"end", "18:00"}}},
                                             {"clientAddress", "VOUS"},
                                             {"tone", "SOBRE"}}));
    wrote = true;
  }
  if (state["signature"].is_null()) {
    company.save_signature(org, demo_signature_png(), "DRAWN");
    wrote = true;
  }
  return wrote;
}

// Two clients and three services, only while the organisation has none of either.
bool fill_books(Services& s, const std::string& org) {
  // Both counts are taken before anything is added, so the two lists are judged separately: an
  // organisation with clients but no services only gets the services.
  const auto [clients_count, items_count] = s.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT (SELECT count(*) FROM clients WHERE organization_id = ?), "
                        "(SELECT count(*) FROM catalog_items WHERE organization_id = ?)");
    q.bind(1, org);
    q.bind(2, org);
    // A query made only of counts gives exactly one row, even on empty tables, so the result of
    // the step needs no test.
    q.executeStep();
    return std::pair{q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
  });
  // A single existing client is enough to leave the list alone.
  if (clients_count == 0) {
    Clients clients(s);
    clients.create(org, read_client_input({{"name", "Sophie Lambert"},
                                           {"kind", "PARTICULIER"},
                                           {"email", "sophie.lambert@exemple.fr"},
                                           {"phone", "06 12 34 56 78"},
                                           {"addressLine1", "14 rue Garibaldi"},
                                           {"postalCode", "69006"},
                                           {"city", "Lyon"}}));
    clients.create(org, read_client_input({{"name", "Régie des Terreaux"},
                                           {"kind", "PROFESSIONNEL"},
                                           {"email", "gestion@regie-terreaux.exemple.fr"},
                                           {"phone", "04 78 00 00 00"},
                                           {"addressLine1", "3 place des Terreaux"},
                                           {"postalCode", "69001"},
                                           {"city", "Lyon"}}));
  }
  if (items_count == 0) {
    Catalog catalog(s);
    const json items[] = {
        {{"kind", "PRESTATION"}, {"label", "Déplacement"}, {"unit", "FORFAIT"}, {"unitPriceCents", 4000}},
        {{"kind", "PRESTATION"}, {"label", "Main d'œuvre"}, {"unit", "HEURE"}, {"unitPriceCents", 5500}},
        {{"kind", "PRESTATION"}, {"label", "Recherche de fuite"}, {"unit", "FORFAIT"}, {"unitPriceCents", 9000}},
    };
    // Copied, because the array is constant and the VAT category common to the three services is
    // added to each.
    for (auto item : items) {
      item["vatCategory"] = "NORMAL";
      catalog.create(org, read_item_input(item));
    }
  }
  // Uses the counts from before the inserts, so it is true exactly when something was added.
  return clients_count == 0 || items_count == 0;
}
}  // namespace

// The results are kept in variables so that all three steps run; calls joined directly by || would
// stop at the first true one and leave a new organisation without its setup.
bool seed_demo_data(Services& s) {
  bool created = false;
  const auto org = demo_organization(s, created);
  const bool finished = finish_setup(s, org);
  const bool filled = fill_books(s, org);
  return created || finished || filled;
}

}  // namespace pelmar
