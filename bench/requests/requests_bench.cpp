// The requests' own work, in one thread: reading a 20 000-character forwarded mail against a
// catalog of 200 articles, and the first slot of a 4-month search through 500 missions.
#include <benchmark/benchmark.h>

#include <string>

#include "requests/request_reading.h"
#include "requests/request_slots.h"

namespace {

using namespace pelmar;

// Times two steps in handling a request: understanding the text of a mail, and finding a first
// slot in a planning. The mail is composed of sentences that quote the labels of this catalog, so
// the reader has articles to find throughout. The slot search uses a planning of its own and
// shares no data with the reading. Each reports a counter taken from its last round.
std::vector<CatalogEntry> catalog() {
  std::vector<CatalogEntry> out;
  for (int i = 0; i < 200; ++i)
    out.push_back({"i" + std::to_string(i), "Article numéro " + std::to_string(i), "ARTICLE", "PIECE", "NORMAL", 1000,
                   30, 5, 100000});
  // Named by the "2 débouchages" of each sentence in the mail, there in the plural and in lower
  // case.
  out.push_back({"deb", "Débouchage", "PRESTATION", "FORFAIT", "NORMAL", 9000, 90, std::nullopt, 0});
  return out;
}

std::string long_mail() {
  std::string text = "---------- Message transféré ---------\nDe : Léa Martin <lea@exemple.fr>\nObjet : Travaux\n\n";
  int i = 0;
  while (text.size() < 20000)
    text += "Bonjour, il me faudrait " + std::to_string(i % 9 + 1) + " article numéro " + std::to_string(i++ % 200) +
            " et 2 débouchages cette semaine, le 15/01 si possible. Appelez le 06 12 34 56 78.\n";
  // Sizes count bytes, so an accented letter takes two, and the text may stop in the middle of a
  // sentence.
  return text.substr(0, 20000);
}

void reading(benchmark::State& state) {
  const auto items = catalog();
  const auto text = long_mail();
  size_t lines = 0;
  for (auto _ : state) {
    const auto u = understand_request(text, std::nullopt, {}, std::nullopt, items, *parse_day("2027-01-04"));
    lines = u.lines.size();
    benchmark::DoNotOptimize(u);
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(reading)->Unit(benchmark::kMillisecond);

// 500 missions filling the working hours of the first months, so that the slot comes late.
void slot_search(benchmark::State& state) {
  const LocalZone paris("Europe/Paris");
  const DayNumber monday = *parse_day("2027-01-04");
  PlanningInputs in;
  in.time_zone = "Europe/Paris";
  in.work_days = {true, true, true, true, true, false, false};
  in.hours = WorkHours{8 * 60, 17 * 60};
  in.rules.buffer_minutes = 30;
  in.rules.notice_days = 1;
  in.now = paris.at(monday, 8 * 60);
  // Five missions share each start. Group k = i / 5 starts k * 7 / 5 days after Tuesday, rounded
  // down: 0, 1, 2, 4, 5, then 7. The last, k = 99, starts 138 days after it.
  for (int i = 0; i < 500; ++i)
    in.bookings.push_back(Booking::whole_days(monday + 1 + i / 5 * 7 / 5, monday + 1 + i / 5 * 7 / 5 + 1));
  std::optional<ProposedSlot> found;
  for (auto _ : state) {
    found = first_slot(in, 120, monday, monday + 122);
    benchmark::DoNotOptimize(found);
  }
  // A value of -1 means that no slot was found within the 122 days.
  state.counters["days_ahead"] = found ? double(found->day - monday) : -1;
}
BENCHMARK(slot_search)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
