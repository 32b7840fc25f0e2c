// The Graph API's token inspection as the back end asks and reads it, against
// a scripted Graph API on 127.0.0.1.
#include "servers/backend/WebLogin.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/base/Log.h"
#include "servers/backend/BackendServer.h"

namespace servers::backend {
namespace {

// Worked out by hand: the MD5 of "1_100_k", of "100" "S" "k", and of
// "app_id=1session_key=Svid=100" "k".
TEST(WebLoginProofs, AreTheNetworksOwnSignatures) {
  // The user is "100" and the session "S" in the cases below. The vk text holds no session, while
  // ok and mm both mix it in.
  const BackendConfig::WebLoginKey key{"1", "k"};
  const struct {
    const char* network;
    const char* proof;
  } cases[] = {
      {"vk", "d1702e2718c5e6bbfe967b86afdd62fe"},
      {"ok", "55cfcefef2fd170bcddefa73decaaf8e"},
      {"mm", "a7dba54c42503d0bcb83d13854c13dee"},
      {"fb", ""},
  };
  // fb expects an empty proof: its token is inspected by the Graph API instead of being compared
  // with a local signature.
  for (const auto& c : cases) EXPECT_EQ(WebLoginProof(c.network, "100", "S", key), c.proof) << c.network;
  EXPECT_EQ(WebLoginProof("mm", "100", "S", {"1", ""}), "") << "no secret, no proof";
}

TEST(WebLoginKeys, TakeEachNetworksIdAndSecretAndNameNoSecretInTheirErrors) {
  std::string error;
  const auto keys =
      ParseWebLoginKeys(R"({"vk": {"appId": "1", "appSecret": "vk-s"}, "fb": {"appId": "f", "appSecret": "fb-s"}})", error);
  ASSERT_TRUE(keys) << error;
  EXPECT_EQ(keys->size(), 2u);
  EXPECT_EQ(keys->at("vk").appId, "1");
  EXPECT_EQ(keys->at("fb").appSecret, "fb-s");
  // A record without networks is valid and simply holds no keys.
  EXPECT_TRUE(ParseWebLoginKeys("{}", error));

  // One byte over the 256 a key part may have.
  const std::string longSecret(257, 'x');
  for (const std::string& bad : std::vector<std::string>{
           "not json",
           R"(["vk"])",
           R"({"xx": {"appId": "1", "appSecret": "bad-secret"}})",
           R"({"vk": {"appId": "1"}})",
           R"({"vk": {"appId": 1, "appSecret": "bad-secret"}})",
           R"({"ok": {"appId": "", "appSecret": "bad-secret"}})",
           R"({"mm": "bad-secret"})",
           R"({"mm": {"appId": "1", "appSecret": ")" + longSecret + R"("}})",
       }) {
    // Cleared so that a reason left by the previous case cannot satisfy the check for this one.
    error.clear();
    EXPECT_FALSE(ParseWebLoginKeys(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_EQ(error.find("bad-secret"), std::string::npos) << error;
    // Looks for the long secret. Five letters are needed because the unknown network "xx" is
    // quoted in its error by design.
    EXPECT_EQ(error.find("xxxxx"), std::string::npos) << error;
  }

  // The shared local record must parse and name the four networks.
  const auto local = ReadWebLoginKeys(LocalWebLoginKeys(), error);
  ASSERT_TRUE(local) << error;
  for (const char* network : {"vk", "ok", "mm", "fb"}) EXPECT_TRUE(local->contains(network)) << network;
  EXPECT_FALSE(ReadWebLoginKeys("/nonexistent/keys.json", error));
  const std::string big = ::testing::TempDir() + "vexel-keys-big.json";
  // 65537 spaces, one more than the limit. The temporary stream closes at the end of this
  // statement, so the file is complete before it is read.
  std::ofstream(big) << std::string(64 * 1024 + 1, ' ');
  EXPECT_FALSE(ReadWebLoginKeys(big, error));
  // Spaces alone are no JSON either, so the message proves that the length was the reason.
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  std::remove(big.c_str());
}

TEST(FacebookToken, TheAnswerNamesTheUserOnlyOfAValidTokenOfTheApplication) {
  const struct {
    const char* answer;
    std::optional<std::string> user;
  } cases[] = {
      {R"({"data":{"app_id":"app","type":"USER","is_valid":true,"user_id":"100"}})", "100"},
      {R"({"data":{"app_id":"app","is_valid":false,"user_id":"100"}})", std::nullopt},
      {R"({"data":{"app_id":"app","is_valid":"true","user_id":"100"}})", std::nullopt},
      {R"({"data":{"app_id":"other","is_valid":true,"user_id":"100"}})", std::nullopt},
      {R"({"data":{"is_valid":true,"user_id":"100"}})", std::nullopt},
      {R"({"data":{"app_id":"app","is_valid":true}})", std::nullopt},
      {R"({"data":{"app_id":"app","is_valid":true,"user_id":100}})", std::nullopt},
      {R"({"data":[{"app_id":"app","is_valid":true,"user_id":"100"}]})", std::nullopt},
      {R"({"error":{"message":"Invalid OAuth access token.","code":190}})", std::nullopt},
      {"not json", std::nullopt},
  };
  // The first answer is the good one and the others depart from it: a false or textual is_valid,
  // another or no application, a missing or numeric user, an array as data, an error object and
  // plain text.
  for (const auto& c : cases) EXPECT_EQ(ReadFacebookTokenUser(c.answer, "app"), c.user) << c.answer;
  // The good answer again, refused only because no application is given to compare with.
  EXPECT_EQ(ReadFacebookTokenUser(cases[0].answer, ""), std::nullopt);
}

// Runs a real HTTP server on its own thread and a free loopback port. Its handler counts the
// request, records the two tokens and then lets `answer` fill the response, so a test scripts the
// Graph API by replacing that function.
class ScriptedGraph : public ::testing::Test {
 protected:
  httplib::Server http;
  std::thread thread;
  int port = 0;
  // Atomic because the server's threads raise it while the test reads it.
  std::atomic<int> asked{0};
  std::string inputToken, appToken;  // as the last check brought them
  std::function<void(httplib::Response&)> answer = [](httplib::Response& res) {
    res.set_content(R"({"data":{"app_id":"app","is_valid":true,"user_id":"100"}})", "application/json");
  };

  ScriptedGraph() {
    http.Get("/graph/debug_token", [this](const httplib::Request& req, httplib::Response& res) {
      // Counted before answering, so a request the client gives up on is counted too.
      ++asked;
      inputToken = req.get_param_value("input_token");
      appToken = req.get_param_value("access_token");
      answer(res);
    });
    // Binding before the thread starts makes the port known to App() and lets the system choose a
    // free one.
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedGraph() override {
    // Stopping ends the listen loop, without which the join would wait forever; a std::thread
    // destroyed while joinable would end the program.
    http.stop();
    thread.join();
  }
  FacebookApp App(const std::string& graph = {}) const {
    // The default address has no final slash, so the handler's "/graph/debug_token" is reached
    // only if the client adds one. The 400 ms timeout keeps the late case short.
    return {graph.empty() ? "http://127.0.0.1:" + std::to_string(port) + "/graph" : graph, "app", "app-secret",
            std::chrono::milliseconds(400)};
  }
};

// A token that holds query syntax arrives as it is: it adds no field.
TEST_F(ScriptedGraph, AsksWithTheTokenAndTheApplicationsOwnToken) {
  engine::LogCapture log;
  // Pasted raw into the query, "&" would start a second access_token, "+" would read as a space
  // and "%20" would be decoded.
  const std::string token = "tok&access_token=forged+1%20";
  EXPECT_EQ(FacebookTokenUser(App(), token), "100");
  EXPECT_EQ(inputToken, token);
  EXPECT_EQ(appToken, "app|app-secret");
  for (const auto& line : log.entries()) {
    // Searching for the token's first bytes also catches a line that quotes only part of it.
    EXPECT_EQ(line.message.find("tok&"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("app-secret"), std::string::npos) << line.message;
  }
}

// Only an http or https Graph API is asked, and only its whole answer of at
// most 64 KiB, with status 200, in time, counts.
TEST_F(ScriptedGraph, AnythingButAPromptBoundedAnswerRefuses) {
  engine::LogCapture log;
  // Two other schemes, a user part, an empty authority, a space in the path and no scheme at all.
  for (const std::string graph : {"ftp://127.0.0.1/graph/", "file:///etc/passwd", "http://user@127.0.0.1/graph/",
                                  "http:///graph/", "http://127.0.0.1/gr aph/", "127.0.0.1/graph"})
    EXPECT_EQ(FacebookTokenUser(App(graph), "tok"), std::nullopt) << graph;
  // Still zero here, so the count of 3 at the end belongs to the three cases below alone.
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(log.Contains("no http or https Graph API address"));

  const struct {
    const char* what;
    std::function<void(httplib::Response&)> answer;
  } cases[] = {
      {"too long",
       [](httplib::Response& res) {
         // The padding is 71680 bytes against a limit of 65536. The JSON is otherwise valid and
         // names the user, so only its size can refuse it.
         res.set_content(R"({"data":{"app_id":"app","is_valid":true,"user_id":"100","pad":")" +
                             std::string(70 * 1024, 'x') + "\"}}",
                         "application/json");
       }},
      {"status 500",
       [](httplib::Response& res) {
         // The body would be accepted with status 200, which leaves the status as the only reason.
         res.status = 500;
         res.set_content(R"({"data":{"app_id":"app","is_valid":true,"user_id":"100"}})", "application/json");
       }},
      {"too late",
       [](httplib::Response& res) {
         // Three times the timeout App() sets. This case stands last, so `answer` is not replaced
         // while the handler still sleeps inside it.
         std::this_thread::sleep_for(std::chrono::milliseconds(1200));
         res.set_content(R"({"data":{"app_id":"app","is_valid":true,"user_id":"100"}})", "application/json");
       }},
  };
  for (const auto& c : cases) {
    answer = c.answer;
    EXPECT_EQ(FacebookTokenUser(App(), "tok"), std::nullopt) << c.what;
  }
  EXPECT_EQ(asked, 3);
  // The three messages differ, which shows that the cases were refused for their own reasons and
  // not by one common failure.
  EXPECT_TRUE(log.Contains("longer than 65536 bytes"));
  EXPECT_TRUE(log.Contains("status 500"));
  EXPECT_TRUE(log.Contains("did not answer the token check in time"));
}

}  // namespace
}  // namespace servers::backend
