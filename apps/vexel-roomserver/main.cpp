// The development room server: name, master and game server over ENet.
// Stops cleanly on SIGINT and SIGTERM (clients are told the server shuts down).
#include <csignal>
#include <cstdio>
#include <string>

#include "apps/vexel-roomserver/CommandLine.h"
#include "engine/base/LogOptions.h"

namespace {
// Non-null from just before the handlers are installed until Run returns; OnSignal does nothing
// outside that time.
servers::room::EnetRunner* running = nullptr;
extern "C" void OnSignal(int) {
  if (running != nullptr) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::LogOptions log;
  std::optional<servers::room::CommandLine> line;
  if (engine::TakeLogOptions(args, log, error)) line = servers::room::ParseCommandLine(args, error);
  // Refused log options and a refused command line both leave line empty, so one branch reports
  // either, with exit code 2. A failed start returns 1.
  if (!line) {
    std::fprintf(stderr, "vexel-roomserver: %s\n%s%s", error.c_str(), servers::room::Usage().c_str(),
                 engine::LogUsage().c_str());
    return 2;
  }
  if (!engine::ApplyLogOptions(log)) return 1;
  servers::room::EnetRunner runner(line->config, line->runner);
  if (!runner.Start()) return 1;
  running = &runner;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Read from the runner and not from line, where a port given as 0 would still be 0 and not the
  // one bound.
  const auto& c = runner.config();
  std::string more;
  for (uint16_t port : c.moreGamePorts) more += " " + std::to_string(port);
  // ServerProcessTest scans this line, so its wording and order must stay. Further ports follow at
  // the end, as in "game-port 7000 more-game-ports 7001 7002", and leave the first part unchanged.
  std::printf("vexel-roomserver: name-port %u master-port %u game-port %u%s%s\n", unsigned(c.namePort),
              unsigned(c.masterPort), unsigned(c.gamePort), more.empty() ? "" : " more-game-ports", more.c_str());
  // Run blocks until the server stops, and a reader on a pipe needs the ports before that.
  std::fflush(stdout);
  runner.Run();
  running = nullptr;
  std::printf("vexel-roomserver: stopped\n");
  return 0;
}
