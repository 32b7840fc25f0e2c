/*
 * Turns the argument list into a BackendConfig. One pass collects the flags and only remembers the
 * paths of the seed and key files, which are read after it; so flags may come in any order, and
 * the last of a repeated flag wins. The first problem ends the parse with nullopt and its reason
 * in `error`.
 */
#include "apps/vexel-backend/CommandLine.h"

#include <charconv>
#include <fstream>

#include "servers/backend/WebLogin.h"

namespace servers::backend {

namespace {

// The whole text must be the number: "80x" stops short of `end` and fails, as do a leading space
// or plus sign. `out` may already hold an out-of-range value when this returns false, so use it
// only on true.
bool ToInt(const std::string& text, long long lo, long long hi, long long& out) {
  const auto* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && out >= lo && out <= hi;
}

}  // namespace

std::string Usage() {
  return "usage: vexel-backend [--port N] [--db PATH] [--seed-file PATH] [--fixture PATH] [--report-addend N]\n"
         "                     [--web-login-keys PATH] [--facebook-graph URL]\n"
         "  --port 0 (the default) picks a free port; --db defaults to vexel-backend.db;\n"
         "  the signing seed is the first line of --seed-file, else $VEXEL_BACKEND_SEED;\n"
         "  --web-login-keys names the social applications' keys (none unless given: web logins\n"
         "  are then refused); --facebook-graph is the Graph API that\n"
         "  confirms a Facebook login's token.\n";
}

std::optional<BackendConfig> ParseCommandLine(const std::vector<std::string>& args, const char* seedFromEnvironment,
                                              std::string& error) {
  BackendConfig config;
  config.dbPath = "vexel-backend.db";
  std::string seedFile, keysFile;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    // Only the first '=' splits, so "--db=a=b" gives the value "a=b".
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--port --db" fails as a bad port.
      value = args[++i];
    } else {
      error = "missing value for " + name;
      return std::nullopt;
    }
    long long n = 0;
    if (name == "--port") {
      if (!ToInt(value, 0, 65535, n)) {
        error = "bad port: " + value;
        return std::nullopt;
      }
      config.port = static_cast<int>(n);
    } else if (name == "--db") {
      config.dbPath = value;
    } else if (name == "--seed-file") {
      seedFile = value;
    } else if (name == "--fixture") {
      config.fixturePath = value;
    } else if (name == "--report-addend") {
      if (!ToInt(value, -1000000000, 1000000000, n)) {
        error = "bad report addend: " + value;
        return std::nullopt;
      }
      config.reportAddend = n;
    } else if (name == "--web-login-keys") {
      keysFile = value;
    } else if (name == "--facebook-graph") {
      config.facebookGraph = value;
    } else {
      error = "unknown flag: " + name;
      return std::nullopt;
    }
  }
  // The file takes precedence; the environment is not consulted when one is named, even if reading
  // it fails.
  if (!seedFile.empty()) {
    std::ifstream in(seedFile);
    // Fails for a file that can't be opened or has no content. A blank first line gets through and
    // is caught by the empty seed check below.
    if (!std::getline(in, config.signingSeed)) {
      error = "cannot read the seed file " + seedFile;
      return std::nullopt;
    }
  } else if (seedFromEnvironment != nullptr) {
    config.signingSeed = seedFromEnvironment;
  }
  if (config.signingSeed.empty()) {
    error = "no signing seed: give --seed-file or set VEXEL_BACKEND_SEED";
    return std::nullopt;
  }
  if (!keysFile.empty()) {
    auto keys = ReadWebLoginKeys(keysFile, error);
    if (!keys) return std::nullopt;
    config.webLoginKeys = std::move(*keys);
  }
  return config;
}

}  // namespace servers::backend
