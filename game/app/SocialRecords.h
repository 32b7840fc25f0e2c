#pragma once
// The small records of the social missions and the viral event, which the
// platform interface hands out and the platforms and social screens share.
#include <string>

namespace vexel {

struct SnMissionDesc {
  int id = 0;
  std::string name;  // the mission button's text
  std::string url;   // empty: the mission opens no link
};

struct ViralEvent {
  int gold = 20;
  int state = 0;  // bit n: viral task n done; above 65535 the reward was taken
};

}  // namespace vexel
