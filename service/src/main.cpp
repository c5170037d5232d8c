// pelmar-service: the stand-in of the hosted service, over a local SQLite database.
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "common/log.h"
#include "demo/demo_data.h"
#include "http/api.h"
#include "service.h"

using namespace pelmar;

namespace {
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

int fail(const std::string& message) {
  std::cerr << "pelmar-service: " << message << "\n";
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  auto parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc), env("HOME"), env("XDG_DATA_HOME"));
  if (auto* e = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "pelmar-service: " << e->message << "\n" << usage_text();
    return 2;
  }
  const auto& options = std::get<ServiceOptions>(parsed);
  if (options.help) {
    std::cout << usage_text();
    return 0;
  }

  // Signals are taken by one thread with sigwait, blocked everywhere else (set before any thread starts).
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(options.data_dir, ec);
  if (ec || !fs::is_directory(options.data_dir)) return fail("cannot use data folder " + options.data_dir);

  try {
    // The key is made before the database, so no code is ever stored without it.
    const auto codes = KeyedHash::load_or_create(fs::path(options.data_dir) / "hmac.key");
    const auto secrets = SecretBox::load_or_create(fs::path(options.data_dir) / "secret.key");
    Store store((fs::path(options.data_dir) / "pelmar.db").string(), 16);
    Clock clock;
    MailSink mail(fs::path(options.data_dir) / "mail", clock);
    // Declared after what its jobs use, so it runs what is still queued before they go.
    Background later;
    PublicAddress public_address(options.public_url);
    Services services{store, clock, mail, options, codes, later, secrets, public_address};
    if (options.demo && seed_demo_data(services)) log_line("demo organisation seeded (README: signing in to the demo)");

    auto api = build_api(services);
    if (!api->bind(options.host, options.port))
      return fail("cannot listen on " + options.host + ":" + std::to_string(options.port) +
                  " (address busy or unusable)");

    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stop_signals, &sig);
      if (signalled.exchange(true)) return;  // woken by main below
      log_line("stopping");
      api->stop();
    });
    public_address.listening_on(options.host, api->port());
    const bool v6 = options.host.find(':') != std::string::npos;
    std::cout << "pelmar-service: listening on http://" << (v6 ? "[" + options.host + "]" : options.host) << ":"
              << api->port() << std::endl;
    api->run();
    // run() can also end without a signal (the listening socket failed): wake the waiter so it can be joined.
    // The waiter sleeps in sigwait for this very signal: it wakes, it is not killed.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
    if (!signalled.exchange(true)) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    return fail(std::string("cannot start: ") + e.what());
  }
  return 0;
}
