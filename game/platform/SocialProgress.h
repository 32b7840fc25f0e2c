#pragma once
// The part of the platform interface both platforms share: the player's
// social progress, that is the social missions' flags, the social quest's
// reward, and the viral event's task bits (kept in step with the back end by
// request 906). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/IPlatform.h"
#include "game/platform/SocialNetBase.h"

namespace vexel {

class SocialProgress : public IPlatform {
 public:
  std::array<ViralEvent, 1> _viralEvent{};
  std::array<bool, 32> _missions{};
  bool _q = false;
  SocialQuest _socialQuest;

  // The profile's "sq" object as read: each field that is not there or not
  // readable stays none (logged); the reward's texts and pairs are bounded.
  struct QuestAnswer {
    std::optional<uint32_t> missions;  // bit i: mission i done
    std::optional<bool> taken;
    SocialQuest quest;
  };
  static QuestAnswer ReadQuestAnswer(const nlohmann::json& data);
  // Bit i of "m" marks mission i done (bits never clear a flag); "c" = 1 the
  // reward taken; the reward's texts and items.
  void missionsFromServer(const nlohmann::json& data) override;
  void gotoViralTask(int i, int task) override;
  bool isViralTaskDone(int i, int task) const override;
  void EventDone(int i, std::function<void()> onTakeBonus) override;
  const ViralEvent* getViralEvent(int i) const override;
  bool isViralEventDone(int i, std::function<void(int)> cb) override;
  void QuestDone() override { _q = true; }
  bool isMissionDone(int i) const override { return i >= 0 && i < 32 && _missions[static_cast<size_t>(i)]; }
  const SocialQuest& socialQuest() const override { return _socialQuest; }
  void set_socialQuest(SocialQuest quest) { _socialQuest = std::move(quest); }

 protected:
  // The viral task's own action; false when the task is not done by it.
  virtual bool ViralTaskAction(int task) = 0;

 private:
  // Read by answers that arrive after this is gone.
  std::shared_ptr<SocialProgress*> self_ = std::make_shared<SocialProgress*>(this);
};

}  // namespace vexel
