/*
 * Fills a CommandLine by table lookup: one map ties each value flag to a setter that checks and
 * stores, another ties each switch to its bool. ParseCommandLine builds both over its own result,
 * then walks the arguments once, trying a switch, a --no- switch and a value flag in that order.
 * The first refusal returns nullopt with the reason in error, and after the walk an authentication
 * choice must have been made. A new flag needs an entry in one of the maps and a line in Usage.
 */
#include "apps/vexel-roomserver/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <thread>

#include "servers/room/AuthProvider.h"

namespace servers::room {
namespace {

// Reads the whole text as a number from min to max, both included, and writes out only on success.
// Text left over after the digits is refused, and so is a number too big for T: "70000" as
// uint16_t already fails in from_chars, before the range is compared.
template <class T>
bool Number(const std::string& text, T& out, T min, T max) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Returns whether the text was a switch value, not which one. The comma expressions keep the two
// apart, since the assignment of false would itself yield false. Other text leaves out untouched,
// which lets ParseCommandLine try it on an argument that may be the next flag.
bool Switch(const std::string& text, bool& out) {
  if (text == "on" || text == "true" || text == "1") return (out = true), true;
  if (text == "off" || text == "false" || text == "0") return (out = false), true;
  return false;
}

// Empty parts are dropped: "a,,b" gives a and b, while "," and "" give an empty list, which the
// callers refuse. The loop ends because at becomes size + 1 after the last part.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(by, at);
    if (end == std::string::npos) end = text.size();
    if (end > at) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

}  // namespace

std::string Usage() {
  return "vexel-roomserver [--bind ADDR] [--public-host HOST] [--name-port N] [--master-port N] [--game-port N]\n"
         "  [--alt-ports] [--regions eu,us/cluster,...] [--app-ids a,b] [--auth accept|url=ADDRESS]\n"
         "  [--allow-anonymous on|off] [--require-encryption on|off] [--max-ccu N] [--max-connections N]\n"
         "  [--token-ttl-ms N] [--reservation-ms N] [--room-list-ms N] [--stats-ms N] [--token-refresh-ms N]\n"
         "  [--max-player-ttl-ms N] [--strict on|off] [--time-offset-ms N]\n"
         "  [--max-per-address N] [--auth-timeout-ms N] [--unused-ticket-ms N]\n"
         "  [--max-unused-tickets-per-address N] [--max-unused-tickets N] [--max-empty-room-ttl-ms N]\n"
         "  [--workers N]\n"
         "Ports of 0 are picked by the system; the ports bound are printed on start.\n"
         "--workers N: game servers, each on a thread of its own (default: the cores, at most 8); the\n"
         "first at --game-port, the others at the ports after it (or picked, with --game-port 0).\n"
         "--auth is required. --auth url=ADDRESS takes the user id the service confirms and refuses\n"
         "anonymous logins. --auth accept is for development only: every client keeps the user id it\n"
         "sends, so any client can claim any id.\n";
}

namespace {

using Setter = std::function<bool(const std::string&)>;

// The flags that take a value, each with the setter that checks and keeps it.
std::map<std::string, Setter> ValueFlags(CommandLine& out) {
  // The setters hold references into out and write straight to its fields, so out must outlive the
  // returned map and stay where it is.
  RoomServerConfig& c = out.config;
  auto port = [](uint16_t& p) { return Setter([&p](const std::string& v) { return Number<uint16_t>(v, p, 0, 65535); }); };
  auto ms = [](int64_t& m) {
    // Zero is refused, so a time can't be switched off this way. The upper bound of 2^40 ms is
    // about 34 years.
    return Setter([&m](const std::string& v) { return Number<int64_t>(v, m, 1, int64_t(1) << 40); });
  };
  // From 1 to 2^24 (16777216); zero does not stand for "no limit".
  auto count = [](int& n) { return Setter([&n](const std::string& v) { return Number<int>(v, n, 1, 1 << 24); }); };
  return {
      {"bind", [&](const std::string& v) { return !(out.runner.bind = v).empty(); }},
      {"public-host", [&](const std::string& v) { return !(c.publicHost = v).empty(); }},
      {"name-port", port(c.namePort)},
      {"master-port", port(c.masterPort)},
      {"game-port", port(c.gamePort)},
      {"regions",
       [&](const std::string& v) {
         // The given list replaces the default regions instead of adding to them.
         c.regions.clear();
         for (const std::string& r : Split(v, ',')) {
           const size_t slash = r.find('/');
           // "us/c1" gives code us and cluster c1. Without a slash, substr(0, npos) keeps the
           // whole text as the code and the cluster stays empty; "/c1" has no code and is refused
           // below.
           c.regions.push_back({r.substr(0, slash), slash == std::string::npos ? "" : r.substr(slash + 1), ""});
           if (c.regions.back().code.empty()) return false;
         }
         return !c.regions.empty();
       }},
      {"app-ids", [&](const std::string& v) { return !(c.appIds = Split(v, ',')).empty(); }},
      {"auth",
       [&](const std::string& v) {
         if (v == "accept") return (c.auth = MakeAcceptProvider()), true;
         // rfind at position 0 is a prefix test. The size check refuses a bare "url=", which has
         // no address after it.
         if (v.rfind("url=", 0) == 0 && v.size() > 4) return (c.auth = MakeUrlProvider(v.substr(4))), true;
         return false;
       }},
      {"max-ccu", count(c.maxCcu)},
      {"workers", [&](const std::string& v) { return Number<size_t>(v, out.runner.workers, 1, 64); }},
      {"max-connections", count(c.maxConnections)},
      {"token-ttl-ms", ms(c.tokenTtlMs)},
      {"reservation-ms", ms(c.reservationMs)},
      {"room-list-ms", ms(c.roomListMs)},
      {"stats-ms", ms(c.statsMs)},
      {"token-refresh-ms", ms(c.tokenRefreshMs)},
      {"max-player-ttl-ms", ms(c.maxPlayerTtlMs)},
      {"max-per-address", count(c.maxConnectionsPerAddress)},
      {"auth-timeout-ms", ms(c.authTimeoutMs)},
      {"unused-ticket-ms", ms(c.unusedTicketMs)},
      {"max-unused-tickets-per-address", count(c.maxUnusedTicketsPerAddress)},
      {"max-unused-tickets", count(c.maxUnusedTickets)},
      {"max-empty-room-ttl-ms", ms(c.maxEmptyRoomTtlMs)},
      {"time-offset-ms",
       [&](const std::string& v) { return Number<int32_t>(v, c.timeOffsetMs, INT32_MIN, INT32_MAX); }},
  };
}

// The on/off flags.
std::map<std::string, bool*> SwitchFlags(CommandLine& out) {
  RoomServerConfig& c = out.config;
  return {{"alt-ports", &out.runner.altPorts},
          {"allow-anonymous", &c.allowAnonymous},
          {"require-encryption", &c.requireEncryption},
          {"strict", &c.strict}};
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine out;
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one worker.
  // A 32-core machine gets 8, and --workers can go past that, up to 64.
  out.runner.workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  // Both maps point into out, so it must not be moved or replaced until the loop is done.
  const std::map<std::string, Setter> values = ValueFlags(out);
  const std::map<std::string, bool*> switches = SwitchFlags(out);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      error = "unexpected argument " + arg;
      return std::nullopt;
    }
    std::string name = arg.substr(2), value;
    const size_t eq = name.find('=');
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (auto s = switches.find(name); s != switches.end()) {
      // Switch both tests the next argument and stores it, and i moves on only if it was a switch
      // value. In "--alt-ports --regions eu" the next argument is none, so alt-ports is turned on
      // and --regions is read in the next round.
      if (!inlineValue && i + 1 < args.size() && Switch(args[i + 1], *s->second)) {
        ++i;
      } else if (!inlineValue) {
        *s->second = true;
      } else if (!Switch(value, *s->second)) {
        error = "--" + name + " takes on or off, not " + value;
        return std::nullopt;
      }
      continue;
    }
    // "--no-strict" clears strict. With an inline value, as in "--no-strict=on", it does not match
    // here and ends as an unknown flag.
    if (name.rfind("no-", 0) == 0 && switches.count(name.substr(3)) != 0 && !inlineValue) {
      *switches.at(name.substr(3)) = false;
      continue;
    }
    auto setter = values.find(name);
    if (setter == values.end()) {
      error = "unknown flag --" + name;
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "--" + name + " needs a value";
        return std::nullopt;
      }
      // Taken as it stands, even with a leading dash, so that "--time-offset-ms -7" works.
      value = args[++i];
    }
    // An empty inline value gets this far too: "--bind=" reaches the setter, which refuses it.
    if (!setter->second(value)) {
      error = "bad value for --" + name + ": " + value;
      return std::nullopt;
    }
  }
  // No silent default: without a ticket check any client could claim any user id.
  if (!out.config.auth) {
    error = "--auth is required: url=ADDRESS (the back end's ticket check) or accept (development only)";
    return std::nullopt;
  }
  return out;
}

}  // namespace servers::room
