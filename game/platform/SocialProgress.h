#pragma once
// What both platforms keep of the player's social progress: the social
// missions' flags, the social quest's reward, and the viral event's task bits
// (kept in step with the back end by request 906). Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/platform/SocialNetBase.h"

namespace vexel {

class SocialProgress {
 public:
  struct SocialQuest {
    std::string money, gold;
    std::vector<std::pair<int, int>> bonus;  // item number -> count
  };

  SocialProgress() = default;
  SocialProgress(const SocialProgress&) = delete;
  SocialProgress& operator=(const SocialProgress&) = delete;
  virtual ~SocialProgress() = default;

  std::array<ViralEvent, 1> _viralEvent{};
  std::array<bool, 32> _missions{};
  bool _q = false;
  SocialQuest _socialQuest;

  // The profile's "sq" object: bit i of "m" marks mission i done (bits never
  // clear a flag); "c" = 1 the reward taken; the reward's texts and items.
  void missionsFromServer(const nlohmann::json& data);
  void gotoViralTask(int i, int task);
  bool isViralTaskDone(int i, int task) const;
  void EventDone(int i, std::function<void()> onTakeBonus);
  const ViralEvent* getViralEvent(int i) const;
  bool isViralEventDone(int i, std::function<void(int)> cb);
  void QuestDone() { _q = true; }
  bool isMissionDone(int i) const { return i >= 0 && i < 32 && _missions[static_cast<size_t>(i)]; }
  const SocialQuest& socialQuest() const { return _socialQuest; }
  void set_socialQuest(SocialQuest quest) { _socialQuest = std::move(quest); }

  virtual bool isQuestDone() = 0;
  virtual std::vector<SnMissionDesc> getMissions() = 0;
  virtual void gotoMission(int id) = 0;

 protected:
  // The viral task's own action; false when the task is not done by it.
  virtual bool ViralTaskAction(int task) = 0;

 private:
  // Read by answers that arrive after this is gone.
  std::shared_ptr<SocialProgress*> self_ = std::make_shared<SocialProgress*>(this);
};

}  // namespace vexel
