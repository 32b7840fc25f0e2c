// The local development back end. Stops cleanly on SIGINT and SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "apps/vexel-backend/CommandLine.h"
#include "engine/base/LogOptions.h"

namespace {
// A signal handler may portably write only a few types of object, this one among them.
volatile std::sig_atomic_t stopping = 0;
extern "C" void OnSignal(int) { stopping = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::LogOptions log;
  std::optional<servers::backend::BackendConfig> config;
  // Log flags are taken out first, because ParseCommandLine refuses flags it doesn't know. A
  // failure in either step leaves `config` empty.
  if (engine::TakeLogOptions(args, log, error))
    config = servers::backend::ParseCommandLine(args, std::getenv("VEXEL_BACKEND_SEED"), error);
  if (!config) {
    std::fprintf(stderr, "vexel-backend: %s\n%s%s", error.c_str(), servers::backend::Usage().c_str(),
                 engine::LogUsage().c_str());
    return 2;
  }
  if (!engine::ApplyLogOptions(log)) return 1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  servers::backend::BackendServer server(std::move(*config));
  if (!server.Start()) return 1;
  std::printf("vexel-backend: %s\n", server.Url().c_str());
  // Output to a pipe is buffered in full, so without the flush a parent process would wait in vain
  // for the address.
  std::fflush(stdout);
  while (!stopping) {
    // A signal that lands between the test and the sleep doesn't cut the sleep short, so the stop
    // is noticed within about 50 ms.
    struct timespec pause = {0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  server.Stop();
  std::printf("vexel-backend: stopped\n");
  return 0;
}
