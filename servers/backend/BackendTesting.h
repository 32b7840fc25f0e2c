#pragma once
// Test support: a back end on a free port of 127.0.0.1 with the test seed, and
// requests signed the way the client signs them.
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <memory>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "servers/backend/BackendServer.h"
#include "servers/backend/FormBody.h"

namespace servers::backend::testing {

inline constexpr const char* kSeed = "vexel-local-development-signing-seed-not-for-release-012345678";
inline constexpr const char* kSecret = "a2ae9ef7b3b0fd9bd084c87e93d5df8b";

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else out += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

// The form body of `fields` (already in signing order) with "sig" appended.
inline std::string SignedBody(const Fields& fields, const std::string& secret = kSecret) {
  std::string text, body;
  for (const auto& [k, v] : fields) {
    text += k + "=" + v;
    if (!body.empty()) body += '&';
    body += Escape(k) + "=" + Escape(v);
  }
  return body + "&sig=" + Md5Hex(text + secret);
}

struct Segment {
  std::string text;
  std::string check;  // empty for an unsigned segment
};

// The segments of a parameters answer; nullopt when the stream is cut short.
inline std::optional<std::vector<Segment>> ReadSegments(const std::string& answer) {
  std::vector<Segment> out;
  size_t at = 0;
  while (answer.size() - at > 4) {
    int32_t n = 0;
    std::memcpy(&n, answer.data() + at, 4);  // the test machines are little-endian
    at += 4;
    if (n < 0 || answer.size() - at < static_cast<size_t>(n)) return std::nullopt;
    Segment s{answer.substr(at, static_cast<size_t>(n)), {}};
    at += static_cast<size_t>(n);
    if (s.text.starts_with("{") || s.text.starts_with("eval")) {
      if (answer.size() - at < 32) return std::nullopt;
      s.check = answer.substr(at, 32);
      at += 32;
    }
    out.push_back(std::move(s));
  }
  return out;
}

class TestBackend {
 public:
  explicit TestBackend(BackendConfig config = {}) : server_(Configure(std::move(config))) {
    started_ = server_.Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
  }
  bool started() const { return started_; }
  BackendServer& server() { return server_; }

  // The answer body to `fields` signed with `secret`; "" when the post failed.
  std::string Post(const Fields& fields, const std::string& secret = kSecret) { return PostRaw(SignedBody(fields, secret)); }
  std::string PostRaw(const std::string& body) {
    auto res = client_->Post("/mainScript.php", body, "application/x-www-form-urlencoded");
    return res && res->status == 200 ? res->body : std::string("<http failure>");
  }

 private:
  static BackendConfig Configure(BackendConfig c) {
    c.signingSeed = kSeed;
    if (!c.clock) c.clock = [] { return int64_t{1735776000}; };
    return c;
  }
  BackendServer server_;
  bool started_ = false;
  std::unique_ptr<httplib::Client> client_;
};

// A back end started on a copy of the shipped fixture changed by `edit` (its
// profile, prices, missions), in a folder of its own, with a fixed clock.
class EditedBackend {
 public:
  template <class Edit>
  explicit EditedBackend(Edit&& edit, std::string tag, std::function<int64_t()> clock = {}) {
    dir_ = std::filesystem::temp_directory_path() / ("vexel-backend-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::create_directories(dir_);
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    if (!fixture) return;
    edit(*fixture);
    std::ofstream((dir_ / "start.json").string()) << fixture->dump();
    BackendConfig config;
    config.fixturePath = (dir_ / "start.json").string();
    config.clock = std::move(clock);
    backend_ = std::make_unique<TestBackend>(config);
  }
  ~EditedBackend() { std::filesystem::remove_all(dir_); }
  bool started() const { return backend_ && backend_->started(); }
  TestBackend& backend() { return *backend_; }

  // Logs a phone player in; the second segment of the answer (token, id, "r",
  // "mss" …), or nullopt.
  std::optional<nlohmann::json> Login(const std::string& uid = "mob@test", const std::string& secret = "s") {
    const std::string answer = backend_->Post({{"age", "0"}, {"b", "1079"}, {"pt", "Android"}, {"requestCode", "1"},
                                               {"secret", secret}, {"session_key", ""}, {"sex", "0"}, {"sn", "mobile"},
                                               {"snt", "mobile"}, {"uid", uid}, {"v", "2.7.0"}});
    auto segments = ReadSegments(answer);
    if (!segments || segments->size() != 2) return std::nullopt;
    return engine::ParseJson((*segments)[1].text);
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TestBackend> backend_;
};

// A handler that passes each post of a client's test front on to the back end
// at `port` (a "/game/" prefix dropped) and answers with what it answered.
inline auto ForwardTo(int port) {
  return [port](const httplib::Request& req, httplib::Response& res) {
    httplib::Client to("127.0.0.1", port);
    const std::string target = req.target.substr(req.target.find("/game/") == 0 ? 5 : 0);
    auto answer = to.Post(target, req.body, "application/x-www-form-urlencoded");
    res.status = answer ? answer->status : 502;
    if (answer) res.set_content(answer->body, "text/plain");
  };
}

// A mobile player logged in at `backend` (request 1; anything that posts
// signed fields), a new one named `name` when it is not empty: its id and
// session token, {0, ""} on failure.
template <class Backend>
std::pair<int, std::string> LoginPlayer(Backend& backend, const std::string& uid, const std::string& name = "") {
  Fields fields{{"age", "0"},  {"b", "1079"},    {"pt", "Android"}, {"requestCode", "1"},
                {"secret", "c2VjcmV0LW9mLSIgKyB1aWQ="}, {"session_key", ""}, {"sex", "0"},
                {"sn", "mobile"}, {"snt", "mobile"}, {"uid", uid}, {"v", "2.7.0"}};
  if (!name.empty()) fields.insert(fields.begin() + 2, {"newname", name});  // the fields stay in order
  const std::string answer = backend.Post(fields);
  auto segments = ReadSegments(answer);
  if (!segments || segments->size() != 2) return {0, ""};
  const nlohmann::json params = nlohmann::json::parse((*segments)[1].text, nullptr, false);
  if (!params.is_object() || !params.contains("id") || !params["id"].is_string() || !params.contains("token"))
    return {0, ""};
  return {std::stoi(params["id"].get<std::string>()), params["token"].get<std::string>()};
}

// Request 2100 of a logged-in player: makes the squad of `code` (its master)
// or joins it; the answer, the owner's id or "0".
template <class Backend>
std::string JoinSquad(Backend& backend, int id, const std::string& token, const std::string& code, bool master) {
  return backend.Post({{"id", std::to_string(id)}, {"key", code}, {"master", master ? "1" : "0"},
                       {"requestCode", "2100"}, {"token", token}});
}

}  // namespace servers::backend::testing
