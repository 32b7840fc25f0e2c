/*
 * Turns the argument list into a ChatServerConfig in one pass from left to right, starting from a
 * default bind address and port. The first argument it refuses ends the parse with nullopt and a
 * reason in error. A repeated flag replaces the earlier value, except --app-id, which adds to the
 * list.
 */
#include "apps/vexel-chatserver/CommandLine.h"

#include <charconv>

#include "servers/room/AuthProvider.h"

namespace servers::chat {

std::string Usage() {
  return "usage: vexel-chatserver [--bind HOST] [--port N] [--auth-url URL] [--app-id ID]...\n";
}

std::optional<ChatServerConfig> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  ChatServerConfig config;
  config.bind = "0.0.0.0";
  config.port = 5059;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    // The split is at the first '=', so later ones stay in the value: --auth-url=X?a=b gives
    // X?a=b.
    const size_t eq = flag.find('=');
    if (eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = flag + " needs a value";
      return std::nullopt;
    }
    if (flag == "--bind") {
      config.bind = value;
    } else if (flag == "--port") {
      unsigned port = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars stops at the first character it can't use, so "80x" would pass as 80 without
      // the end check. An empty value fails through ec, and 70000 parses but does not fit the
      // uint16_t cast below.
      if (ec != std::errc() || end != value.data() + value.size() || port > 65535) {
        error = "bad port " + value;
        return std::nullopt;
      }
      config.port = uint16_t(port);
    } else if (flag == "--auth-url") {
      if (!value.starts_with("http://") && !value.starts_with("https://")) {
        error = "bad authentication address " + value;
        return std::nullopt;
      }
      config.auth = room::MakeUrlProvider(value);
    } else if (flag == "--app-id") {
      if (value.empty()) {
        error = "empty application id";
        return std::nullopt;
      }
      config.appIds.push_back(value);
    } else {
      error = "unknown flag " + flag;
      return std::nullopt;
    }
  }
  return config;
}

}  // namespace servers::chat
