// The executable itself: started with its default web login keys on a port the
// system picks, it takes a web login the network vouches for, refuses a forged
// one, logs no key, and stops on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/WebLogin.h"
#include "servers/social/SocialServer.h"

namespace servers::backend {
namespace {

class BackendProcess : public ::testing::Test {
 protected:
  // Set before any server thread of the test starts: setenv races their getenv.
  void SetUp() override { setenv("VEXEL_BACKEND_SEED", testing::kSeed, 1); }

  void TearDown() override {
    Stop();
    if (lines_) std::fclose(lines_);
    std::filesystem::remove(db_);
  }

  // Stops it with SIGTERM; what it logged (its standard error).
  std::string Stop() {
    if (pid_ <= 0) return {};
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string logged;
    char chunk[4096];
    for (ssize_t n; (n = read(log_, chunk, sizeof chunk)) > 0;) logged.append(chunk, static_cast<size_t>(n));
    close(log_);
    return logged;
  }

  // Starts vexel-backend with `args`; its address, "" when it printed none.
  std::string Start(std::vector<std::string> args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    args.insert(args.begin(), {VEXEL_BACKEND_EXE, "--port", "0", "--db", db_.string()});
    // Built before the fork: the child of a threaded process only execs.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) return {};
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      execv(VEXEL_BACKEND_EXE, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    log_ = err[0];
    lines_ = fdopen(out[0], "r");
    char line[256] = {};
    if (!lines_ || !std::fgets(line, sizeof line, lines_)) return {};
    std::string text(line);
    if (!text.starts_with("vexel-backend: http://")) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '/')) text.pop_back();
    return text.substr(std::strlen("vexel-backend: "));
  }

  // The answer to a signed web login of `uid` on `network` with `proof`.
  static std::string Login(httplib::Client& client, const std::string& network, const std::string& uid,
                           const std::string& session, const std::string& proof,
                           const std::string& requestSecret = testing::kSecret) {
    const testing::Fields fields = {{"age", "0"},        {"b", "1079"},           {"pt", "WebGL"},
                                    {"requestCode", "1"}, {"secret", proof},       {"session_key", session},
                                    {"sex", "0"},        {"sn", network},         {"snt", network},
                                    {"uid", uid},        {"v", "2.7.0"}};
    const auto res = client.Post("/mainScript.php", testing::SignedBody(fields, requestSecret), "application/x-www-form-urlencoded");
    return res && res->status == 200 ? res->body : "<http failure>";
  }

  std::filesystem::path db_ =
      std::filesystem::temp_directory_path() / ("vexel-backend-process-" + std::to_string(::getpid()) + ".db");
  pid_t pid_ = -1;
  int log_ = -1;  // its standard error; small enough for the pipe until it stops
  FILE* lines_ = nullptr;
};

TEST_F(BackendProcess, TakesWebLoginsTheNetworkVouchesForAndRefusesForgedOnes) {
  std::string error;
  const auto keys = ReadWebLoginKeys(LocalWebLoginKeys(), error);
  ASSERT_TRUE(keys && keys->size() == 4) << error;
  // The network's side of a Facebook login: its Graph API confirms the token.
  social::SocialConfig network;
  network.fbAccessToken = "fb-token";
  network.fbAppId = keys->at("fb").appId;
  network.fbAppSecret = keys->at("fb").appSecret;
  social::SocialServer graph(network);
  ASSERT_TRUE(graph.Start());

  const std::string url = Start({"--web-login-keys", LocalWebLoginKeys(), "--facebook-graph", graph.Url("/fb/")});
  ASSERT_FALSE(url.empty());
  httplib::Client client(url);
  const auto proof = [&](const std::string& net, const std::string& uid, const std::string& session) {
    return net == "fb" ? std::string("fb-token") : WebLoginProof(net, uid, session, keys->at(net));
  };
  for (const char* net : {"vk", "ok", "mm", "fb"}) {
    SCOPED_TRACE(net);
    const auto segments = testing::ReadSegments(Login(client, net, "100", "session", proof(net, "100", "session")));
    ASSERT_TRUE(segments && segments->size() == 2);
    EXPECT_NE((*segments)[1].text.find("\"token\""), std::string::npos);
    // Another user's proof, and a made-up one, on a first visit of "200".
    EXPECT_EQ(Login(client, net, "200", "session", proof(net, "100", "session")), "error:auth");
    EXPECT_EQ(Login(client, net, "200", "session", std::string(32, 'a')), "error:auth");
  }
  // A login not signed by the client asks the network nothing.
  const size_t checks = graph.seen().tokenChecks;
  EXPECT_EQ(Login(client, "fb", "100", "session", "fb-token", "not-the-secret"), "error:sig");
  EXPECT_EQ(graph.seen().tokenChecks, checks);
  const std::string logged = Stop();
  EXPECT_NE(logged.find("refused: auth"), std::string::npos) << logged;
  for (const auto& [net, key] : *keys) EXPECT_EQ(logged.find(key.appSecret), std::string::npos) << net;
}

}  // namespace
}  // namespace servers::backend
