/*
 * Loads the browser settings record and decides whether a back-end address is on its allow-list.
 * Both the asked address and each list entry go through the same parser, and the resulting scheme,
 * host and port are compared as exact text. An address that does not parse is refused, and an
 * entry that does not parse matches nothing.
 */
#include "game/platform/web/WebSettings.h"

#include <optional>

#include "engine/assets/Record.h"

namespace vexel {
namespace {

struct Origin {
  std::string scheme, host, port;
};

// The scheme, host and port of an http or https address without user info.
std::optional<Origin> OriginOf(const std::string& url) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return std::nullopt;
  Origin o{url.substr(0, sep), {}, {}};
  if (o.scheme != "http" && o.scheme != "https") return std::nullopt;
  const size_t end = url.find_first_of("/?#", sep + 3);
  const std::string authority = url.substr(sep + 3, end == std::string::npos ? std::string::npos : end - sep - 3);
  // With user info or a backslash, the host cut out here could differ from the one a URL parser
  // connects to.
  if (authority.empty() || authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos)
    return std::nullopt;
  const size_t colon = authority.find(':');
  o.host = authority.substr(0, colon);
  if (colon != std::string::npos) o.port = authority.substr(colon + 1);
  if (o.host.empty()) return std::nullopt;
  return o;
}

}  // namespace

WebSettings WebSettings::Read() { return engine::Records::Load<WebSettings>(kRecord); }

bool WebSettings::BackendAllowed(const std::string& url) const {
  const auto asked = OriginOf(url);
  if (!asked) return false;
  size_t start = 0;
  // An empty list or a trailing ";" yields an empty entry, which does not parse and so allows
  // nothing.
  while (start <= backendHosts.size()) {
    // For the last entry find gives npos; min turns it into the size, so the next start is past
    // the end and the loop stops.
    const size_t end = std::min(backendHosts.find(';', start), backendHosts.size());
    const auto allowed = OriginOf(backendHosts.substr(start, end - start));
    // An entry without a port allows any port of its host.
    if (allowed && allowed->scheme == asked->scheme && allowed->host == asked->host &&
        (allowed->port.empty() || allowed->port == asked->port))
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace vexel
