/*
 * Strips the shared log flags from a program's argument list and applies them to Log. StartTool
 * runs the whole path: TakeLogOptions parses and removes, the count of what is left is checked,
 * and only then does ApplyLogOptions change the echo level and open the file, so a usage error
 * leaves the log settings untouched.
 */
#include "engine/base/LogOptions.h"

#include <cstdio>
#include <optional>

namespace engine {
namespace {

// The value of `flag` at args[i] (given as "--flag value" or "--flag=value"),
// removing what it took; nullopt when args[i] is another flag.
std::optional<std::string> TakeValue(std::vector<std::string>& args, size_t i, std::string_view flag, bool& missing) {
  const std::string& arg = args[i];
  // For --log-level=debug the '=' sits at index 11, the flag's length; the test there keeps a
  // longer flag with the same beginning from matching.
  if (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=') {
    std::string value = arg.substr(flag.size() + 1);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    return value;
  }
  if (arg != flag) return std::nullopt;
  if (i + 1 >= args.size()) {
    // Tells a flag without its value apart from a different flag, as both return nullopt.
    missing = true;
    return std::nullopt;
  }
  // Copied before the erase, which shifts the elements and would leave arg and other references
  // into args stale.
  std::string value = args[i + 1];
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  return value;
}

}  // namespace

bool TakeLogOptions(std::vector<std::string>& args, LogOptions& options, std::string& error) {
  // i moves only past arguments that stay; after an erase the next one already sits at i.
  for (size_t i = 0; i < args.size();) {
    bool missing = false;
    if (args[i] == "-v") {
      options.level = LogLevel::Info;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (auto level = TakeValue(args, i, "--log-level", missing)) {
      const std::optional<LogLevel> parsed = ParseLogLevel(*level);
      if (!parsed) {
        error = "--log-level takes error, warning, info or debug, not \"" + *level + "\"";
        return false;
      }
      options.level = *parsed;
    } else if (auto file = TakeValue(args, i, "--log-file", missing)) {
      options.file = *file;
    } else if (missing) {
      error = args[i] + " needs a value";
      return false;
    } else {
      ++i;
    }
  }
  return true;
}

bool ApplyLogOptions(const LogOptions& options) {
  Log::SetEchoLevel(options.level);
  if (options.file.empty() || Log::SetFile(options.file)) return true;
  Log::Error("cannot write the log file " + options.file);
  return false;
}

std::string LogUsage() {
  return "  --log-level error|warning|info|debug  what is printed (default warning); -v: info\n"
         "  --log-file PATH                       also the whole log, info and above, to PATH\n";
}

int StartTool(std::vector<std::string>& args, size_t maxArgs, const std::string& program,
              const std::string& arguments) {
  LogOptions log;
  std::string error;
  if (!TakeLogOptions(args, log, error) || args.size() > maxArgs) {
    // An empty error here means that parsing succeeded and the count was the cause.
    std::fprintf(stderr, "%s: %s\nusage: %s %s\n%s", program.c_str(), error.empty() ? "too many arguments" : error.c_str(),
                 program.c_str(), arguments.c_str(), LogUsage().c_str());
    return 2;
  }
  return ApplyLogOptions(log) ? 0 : 1;
}

}  // namespace engine
