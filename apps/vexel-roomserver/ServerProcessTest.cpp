// The executable itself: it reports the ports it bound, serves, and on
// SIGTERM tells its clients that it shuts down and exits with 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/testing/TestClient.h"

namespace {

TEST(ServerProcess, ReportsPortsAndStopsCleanlyOnSigterm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's standard output becomes the pipe, where the parent reads the port line.
    dup2(out[1], 1);
    close(out[0]);
    execl(VEXEL_ROOMSERVER_EXE, VEXEL_ROOMSERVER_EXE, "--bind", "127.0.0.1", "--name-port", "0", "--master-port", "0",
          "--game-port", "0", "--auth", "accept", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio flush that the child
    // copied from the test process.
    _exit(127);
  }
  // With the parent's write end closed, fgets sees end of file instead of blocking if the child
  // dies early.
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
  unsigned name = 0, master = 0, game = 0;
  ASSERT_EQ(std::sscanf(line, "vexel-roomserver: name-port %u master-port %u game-port %u", &name, &master, &game), 3)
      << line;
  EXPECT_NE(master, 0u);

  sdk::realtime::testing::TestClient client;
  ASSERT_TRUE(client.ConnectTo("127.0.0.1:" + std::to_string(master)));
  // Drops the statuses of connecting, so that front() below is the first one after SIGTERM: the
  // server's own reason has to come before the plain Disconnect.
  client.statuses.clear();
  kill(pid, SIGTERM);
  ASSERT_TRUE(client.WaitForStatus(sdk::realtime::StatusCode::Disconnect, 5000));
  EXPECT_EQ(client.statuses.front(), sdk::realtime::StatusCode::DisconnectByServerLogic);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Closed only after the child has ended: the server prints once more while stopping, and writing
  // to a pipe without a reader raises SIGPIPE.
  std::fclose(lines);
}

}  // namespace
