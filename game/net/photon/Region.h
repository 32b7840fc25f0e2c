#pragma once
// A cloud region: its code, the code text the name server lists, its master
// server's address and its measured ping.
#include <cstdint>
#include <string>

#include "game/net/NetTypes.h"

namespace vexel::photon {

// One bit per region, by name (CloudRegionCode without `none`).
struct CloudRegionFlag {
  static constexpr int32_t eu = 1, us = 2, asia = 4, jp = 8, au = 16, usw = 32, sa = 64, cae = 128, kr = 256,
                           in = 512, ru = 1024, rue = 2048, za = 4096, tr = 8192;
};

class Region {
 public:
  Region() = default;
  explicit Region(CloudRegionCode code);
  Region(CloudRegionCode code, std::string cluster, std::string hostAndPort);

  static CloudRegionCode Parse(const std::string* text);
  static CloudRegionCode Parse(const std::string& text) { return Parse(&text); }
  static int32_t ParseFlag(CloudRegionCode code);
  static CloudRegionCode GetFirstCodeAtFlag(int32_t flags);
  std::string ToString() const;

  CloudRegionCode Code = CloudRegionCode::none;
  std::string Cluster;
  std::string HostAndPort;
  int32_t Ping = 0;
};

}  // namespace vexel::photon
