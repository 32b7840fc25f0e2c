/*
 * Loads the social networks' application keys and asks the Graph API which user a Facebook token
 * belongs to. ReadWebLoginKeys reads a bounded file and hands its text to ParseWebLoginKeys; both
 * report through `error`. FacebookTokenUser checks its inputs, sends one request under a size and
 * a time limit, and passes the collected body to ReadFacebookTokenUser, which decides whether the
 * token counts. Nothing is kept between calls.
 */
#include "servers/backend/WebLogin.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxAnswer = 64 * 1024;
constexpr size_t kMaxToken = 1024;
constexpr size_t kMaxKeysRecord = 64 * 1024;
constexpr size_t kMaxKeyPart = 256;

// A missing key and a value that is not a string both give "", so callers only test for emptiness;
// a numeric appId is refused like an absent one.
std::string Text(const json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "scheme://authority" and the path (ending in "/") of an http or https
// address; nullopt for anything else, a user part or odd bytes included.
std::optional<std::pair<std::string, std::string>> SplitAddress(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  const std::string name = url.substr(0, scheme);
  if (name != "http" && name != "https") return std::nullopt;
  const size_t pathAt = url.find('/', scheme + 3);
  const std::string authority = url.substr(scheme + 3, pathAt == std::string::npos ? std::string::npos : pathAt - scheme - 3);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  // The unsigned type makes bytes from 0x80 up compare as large, not negative. "?" and "#" are
  // refused because a file name is appended to the path later.
  for (unsigned char c : url)
    if (c <= ' ' || c >= 0x7f || c == '?' || c == '#') return std::nullopt;
  std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
  // Without the slash, "/graph" plus "debug_token" would become "/graphdebug_token".
  if (path.back() != '/') path += '/';
  return std::make_pair(name + "://" + authority, path);
}

}  // namespace

std::optional<WebLoginKeys> ParseWebLoginKeys(std::string_view text, std::string& error) {
  const auto parsed = engine::ParseJson(text, &error);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    error = "the web login keys are no object";
    return std::nullopt;
  }
  // One bad entry refuses the whole record, but a network may be left out, so "{}" gives an empty
  // map.
  WebLoginKeys keys;
  for (const auto& [network, entry] : parsed->items()) {
    if (network != "vk" && network != "ok" && network != "mm" && network != "fb") {
      error = "no web login for the network \"" + network.substr(0, 16) + "\"";
      return std::nullopt;
    }
    const std::string appId = entry.is_object() ? Text(entry, "appId") : std::string();
    const std::string appSecret = entry.is_object() ? Text(entry, "appSecret") : std::string();
    if (appId.empty() || appSecret.empty() || appId.size() > kMaxKeyPart || appSecret.size() > kMaxKeyPart) {
      error = "the " + network + " web login key needs an appId and an appSecret (texts of 1 to " +
              std::to_string(kMaxKeyPart) + " bytes)";
      return std::nullopt;
    }
    keys[network] = {appId, appSecret};
  }
  return keys;
}

std::optional<WebLoginKeys> ReadWebLoginKeys(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    // Asks for one byte more than allowed, so a file over the limit shows itself by filling the
    // buffer: 65537 is more than 65536.
    text.resize(kMaxKeysRecord + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
  }
  // A file shorter than the buffer sets both the fail and the end flag, which is a normal read.
  // One that did not open has failed without reaching an end.
  if (!in && !in.eof()) {
    error = "cannot read the web login keys " + path;
    return std::nullopt;
  }
  if (text.size() > kMaxKeysRecord) {
    error = "the web login keys " + path + " are longer than " + std::to_string(kMaxKeysRecord) + " bytes";
    return std::nullopt;
  }
  auto keys = ParseWebLoginKeys(text, error);
  if (!keys) error = path + ": " + error;
  return keys;
}

std::optional<std::string> ReadFacebookTokenUser(std::string_view answer, std::string_view appId) {
  const auto parsed = engine::ParseJson(answer);
  if (!parsed || !parsed->is_object() || !parsed->contains("data") || !(*parsed)["data"].is_object()) {
    engine::Log::Warning("backend: the Graph API's token answer is not readable");
    return std::nullopt;
  }
  const json& data = (*parsed)["data"];
  const auto valid = data.find("is_valid");
  // The type is tested before get<bool>, which throws on any other type; the text "true" is not
  // accepted.
  if (valid == data.end() || !valid->is_boolean() || !valid->get<bool>()) {
    engine::Log::Warning("backend: the Graph API says the Facebook token is not valid");
    return std::nullopt;
  }
  // An absent app_id reads as "", so an empty appId must be refused first or the two would match.
  if (appId.empty() || Text(data, "app_id") != appId) {
    engine::Log::Warning("backend: the Facebook token was issued to another application");
    return std::nullopt;
  }
  std::string user = Text(data, "user_id");
  if (user.empty() || user.size() > 128) {
    engine::Log::Warning("backend: the Graph API's token answer names no user");
    return std::nullopt;
  }
  return user;
}

std::optional<std::string> FacebookTokenUser(const FacebookApp& app, const std::string& token) {
  const auto address = SplitAddress(app.graph);
  if (!address) {
    engine::Log::Warning("backend: no http or https Graph API address is set; Facebook logins are refused");
    return std::nullopt;
  }
  if (token.empty() || token.size() > kMaxToken || app.appId.empty() || app.appSecret.empty()) return std::nullopt;
  const auto& [base, path] = *address;
  httplib::Client client(base);
  if (!client.is_valid()) {
    engine::Log::Warning("backend: cannot ask the Graph API at " + base);
    return std::nullopt;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(app.timeout);
  // The remainder below a second: 400 ms becomes 0 s and 400000 µs.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(app.timeout - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  // The query carries the token and the application's secret, so a redirect is not followed; it
  // ends as a status other than 200.
  client.set_follow_location(false);
  client.enable_server_certificate_verification(true);
  // The client's timeouts cover single connects, reads and writes, so a slow trickle could outlast
  // them. This deadline covers the exchange as a whole.
  const auto deadline = Clock::now() + app.timeout;
  std::string body;
  bool tooBig = false;
  const httplib::Params query = {{"input_token", token}, {"access_token", app.appId + "|" + app.appSecret}};
  const httplib::ContentReceiver receive = [&](const char* data, size_t size) {
    // Checked before appending, so body never grows past the limit; returning false cancels the
    // transfer.
    if (body.size() + size > kMaxAnswer) {
      tooBig = true;
      return false;
    }
    body.append(data, size);
    return Clock::now() < deadline;
  };
  const httplib::Progress inTime = [&](uint64_t, uint64_t) { return Clock::now() < deadline; };
  const auto result = client.Get(path + "debug_token", query, httplib::Headers{}, receive, inTime);
  // Cancelling also makes the result an error, so this test comes first or a long answer would be
  // logged as a late one.
  if (tooBig) {
    engine::Log::Warning("backend: the Graph API's token answer is longer than " + std::to_string(kMaxAnswer) + " bytes");
    return std::nullopt;
  }
  // An answer that completes after the deadline is refused as well.
  if (!result || Clock::now() >= deadline) {
    engine::Log::Warning("backend: the Graph API at " + base + " did not answer the token check in time");
    return std::nullopt;
  }
  if (result->status != 200) {
    engine::Log::Warning("backend: the Graph API refused the token check with status " + std::to_string(result->status));
    return std::nullopt;
  }
  return ReadFacebookTokenUser(body, app.appId);
}

}  // namespace servers::backend
