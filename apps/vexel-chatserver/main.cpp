// The development chat server over ENet. Stops cleanly on SIGINT and SIGTERM.
#include <csignal>
#include <cstdio>

#include "apps/vexel-chatserver/CommandLine.h"
#include "engine/base/LogOptions.h"
#include "servers/chat/ChatEnetRunner.h"

namespace {
// The runner that OnSignal stops. A signal handler takes no user argument, so the pointer has to
// be a global.
servers::chat::ChatEnetRunner* running = nullptr;
extern "C" void OnSignal(int) {
  if (running != nullptr) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::LogOptions log;
  std::optional<servers::chat::ChatServerConfig> config;
  // When the log options are refused, the parse is skipped and config stays empty, so both
  // failures end in the usage text and exit code 2.
  if (engine::TakeLogOptions(args, log, error)) config = servers::chat::ParseCommandLine(args, error);
  if (!config) {
    std::fprintf(stderr, "vexel-chatserver: %s\n%s%s", error.c_str(), servers::chat::Usage().c_str(),
                 engine::LogUsage().c_str());
    return 2;
  }
  if (!engine::ApplyLogOptions(log)) return 1;
  if (!config->auth) std::fprintf(stderr, "vexel-chatserver: no --auth-url: any login is taken (development only)\n");
  servers::chat::ChatEnetRunner runner(*config);
  if (!runner.Start()) return 1;
  // Set before the handlers are installed, so that OnSignal finds the runner from the first signal
  // on.
  running = &runner;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::printf("vexel-chatserver: port %u\n", unsigned(runner.port()));
  // Output to a pipe or file is buffered in blocks; without the flush a parent process would wait
  // for the port line while Run blocks.
  std::fflush(stdout);
  runner.Run();
  // The handlers stay installed while runner is destroyed on return, so a late signal must find
  // null here.
  running = nullptr;
  std::printf("vexel-chatserver: stopped\n");
  return 0;
}
