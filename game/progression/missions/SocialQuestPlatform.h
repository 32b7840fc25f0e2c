#pragma once
// The platform's social quest as the viral dialog sees it: four tasks on the
// social network and one reward. The assembled client reads the phone
// platform's; tests install a fake.
#include <string>
#include <utility>
#include <vector>

namespace vexel {

// One social task as the dialog shows it (a name of its own: the platform's
// mission record is another type).
struct SocialQuestMission {
  std::string id, name, url;
};

struct SocialQuest {
  std::string money;                      // shown and granted
  int gold = 0;                           // not used by the dialog
  std::vector<std::pair<int, int>> bonus;  // item number -> count
};

class ISocialQuestPlatform {
 public:
  virtual ~ISocialQuestPlatform() = default;
  virtual std::vector<SocialQuestMission> getMissions() = 0;
  virtual bool isMissionDone(int index) = 0;
  virtual void gotoMission(const std::string& id) = 0;
  virtual SocialQuest socialQuest() = 0;
  virtual bool isQuestDone() = 0;
  virtual void QuestDone() = 0;

  // The installed platform; null (reported once) when none is.
  static ISocialQuestPlatform* Get();
  static ISocialQuestPlatform*& current();
  // The phone platform's quest (Vexel::SN), for the assembled client.
  static void InstallPhone();
};

}  // namespace vexel
