#pragma once
// The chat of the players still in the battle room after a match: lines
// travel as room event 3 and are shown in the in-battle chat box, whose input
// this component takes over; a button types a line on the on-screen keyboard.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/value/Value.h"
#include "game/social/chat/ChatEnvironment.h"

namespace engine {
class TouchScreenKeyboard;
}

namespace vexel {
class HUDChat;
}

namespace vexel::chat {

class EndBattleChat : public engine::Behaviour {
 public:
  static constexpr uint8_t kEventCode = 3;
  static constexpr size_t kMaxLineUnits = 256;

  engine::Ref<HUDChat> chat;
  std::shared_ptr<engine::TouchScreenKeyboard> keyb;
  ChatEnvironment env = ChatEnvironment::Default();  // the player's name and clan

  // The component on the box's object, with a button that types a line on the keyboard.
  static EndBattleChat& PlaceOn(HUDChat& box);

  void Start() override;
  void OnDestroy() override;
  void OnClick();
  void ChatPlayerMessage(const std::string& line, bool team);
  void OnEvent(uint8_t code, const engine::Value& content, int32_t senderId);

  // The line of event 3's content: an array whose first element is a text.
  static std::optional<std::string> ReadLine(const engine::Value& content);

 private:
  engine::Routine Typing();
  std::shared_ptr<std::function<void(uint8_t, const engine::Value&, int32_t)>> subscription_;
  ENGINE_MESSAGES(EndBattleChat)
};

}  // namespace vexel::chat
