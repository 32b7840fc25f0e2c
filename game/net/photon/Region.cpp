/*
 * Builds regions, reads their codes from text and maps codes to flag bits and back.
 */
#include "game/net/photon/Region.h"

#include <cctype>

#include "engine/base/Format.h"

namespace vexel::photon {

Region::Region(CloudRegionCode code) : Code(code), Cluster(vexel::ToString(code)) {}
Region::Region(CloudRegionCode code, std::string cluster, std::string hostAndPort)
    : Code(code), Cluster(std::move(cluster)), HostAndPort(std::move(hostAndPort)) {}

CloudRegionCode Region::Parse(const std::string* text) {
  if (text == nullptr) return CloudRegionCode::none;
  std::string name = *text;
  // A slash at the very start is no separator: the whole text is then no name.
  if (size_t slash = name.find('/'); slash != std::string::npos && slash > 0) name.resize(slash);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ParseCloudRegion(name);
}

// Codes 0 to 3 keep their number as the bit and codes above 4 move down by one: 3 gives 8, 5 gives
// 16. None and out-of-range codes give 0.
int32_t Region::ParseFlag(CloudRegionCode code) {
  int32_t i = static_cast<int32_t>(code);
  if (code == CloudRegionCode::none || i < 0 || i > 14) return 0;
  return 1 << (i < 4 ? i : i - 1);
}

// Undoes ParseFlag for the lowest set bit: 48 has bits 4 and 5, so the result is code 5.
CloudRegionCode Region::GetFirstCodeAtFlag(int32_t flags) {
  for (int bit = 0; bit < 14; ++bit)
    if ((flags & (1 << bit)) != 0) return static_cast<CloudRegionCode>(bit < 4 ? bit : bit + 1);
  return CloudRegionCode::none;
}

std::string Region::ToString() const { return engine::Format("'{0}' \t{1}ms \t{2}", Cluster, Ping, HostAndPort); }

}  // namespace vexel::photon
