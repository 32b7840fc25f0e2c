/*
 * Answers the social quest's calls from whatever platform Vexel::SN holds at that moment, so it
 * can be installed before a platform exists. The shared slot behind current() is filled by
 * InstallPhone() and read by Get(), which logs a missing hook when it is empty.
 */
#include "game/progression/missions/SocialQuestPlatform.h"

#include <charconv>

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/app/IPlatform.h"

namespace vexel {

namespace {

// The social quest of the platform the client runs on; with none, no tasks
// and the reward counted as taken.
class PhoneSocialQuest final : public ISocialQuestPlatform {
 public:
  std::vector<SocialQuestMission> getMissions() override {
    std::vector<SocialQuestMission> tasks;
    if (IPlatform* phone = Phone())
      for (const SnMissionDesc& m : phone->getMissions()) tasks.push_back({std::to_string(m.id), m.name, m.url});
    return tasks;
  }
  bool isMissionDone(int index) override {
    IPlatform* phone = Phone();
    return phone != nullptr && phone->isMissionDone(index);
  }
  void gotoMission(const std::string& id) override {
    int n = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), n);
    // from_chars succeeds on a leading number, so the end is checked too: "12; drop" yields 12 but
    // stops at the semicolon and is refused.
    if (error != std::errc() || end != id.data() + id.size()) {
      engine::Log::Error("Social quest: a task id that is no number is not opened: " + id.substr(0, 32));
      return;
    }
    if (IPlatform* phone = Phone()) phone->gotoMission(n);
  }
  SocialQuest socialQuest() override {
    SocialQuest quest;
    if (IPlatform* phone = Phone()) {
      const auto& own = phone->socialQuest();
      quest.money = own.money;
      // Text that doesn't start with a number leaves quest.gold at its initial value.
      std::from_chars(own.gold.data(), own.gold.data() + own.gold.size(), quest.gold);
      quest.bonus = own.bonus;
    }
    return quest;
  }
  bool isQuestDone() override {
    IPlatform* phone = Phone();
    return phone == nullptr || phone->isQuestDone();
  }
  void QuestDone() override {
    if (IPlatform* phone = Phone()) phone->QuestDone();
  }

 private:
  static IPlatform* Phone() { return Vexel::SN.get(); }
};

}  // namespace

// Returns the pointer by reference, so callers can assign the slot or clear it.
ISocialQuestPlatform*& ISocialQuestPlatform::current() {
  static ISocialQuestPlatform* platform = nullptr;
  return platform;
}

ISocialQuestPlatform* ISocialQuestPlatform::Get() {
  if (current() == nullptr) engine::Log::MissingHook("ISocialQuestPlatform", "current");
  return current();
}

void ISocialQuestPlatform::InstallPhone() {
  // Static, because the slot keeps its address after this call returns.
  static PhoneSocialQuest phone;
  current() = &phone;
}

}  // namespace vexel
