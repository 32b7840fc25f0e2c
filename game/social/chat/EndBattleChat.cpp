/*
 * Carries chat lines both ways between the in-battle box and the room. Text from the box's input
 * and from the on-screen keyboard meets in ChatPlayerMessage, which adds it to the own box and
 * then raises it to the room. Lines of others come in through OnEvent, are read by ReadLine and go
 * only into the box. Start hooks up the box and the room events, so chat has to be set before it
 * runs, and OnDestroy gives the event subscription back.
 */
#include "game/social/chat/EndBattleChat.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/battle/HUDChat.h"
#include "game/data/Clans.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonPlayer.h"
#include "game/net/RoomOptions.h"
#include "game/social/chat/ChatBackend.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(EndBattleChat, OnClick)

EndBattleChat& EndBattleChat::PlaceOn(HUDChat& box) {
  auto& component = box.gameObject().AddComponent<EndBattleChat>();
  component.chat = &box;
  auto& button = engine::ui::Tools::AddWidget<engine::ui::Widget>(box.gameObject(), "keyboardButton", 6);
  button.SetDimensions(80, 40);
  button.transform().set_localPosition(engine::Vector3(0, -180, 0));
  engine::ui::Tools::AddWidgetCollider(button.gameObject());
  engine::Ref<EndBattleChat> self(&component);
  button.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&component, "OnClick", [self] { if (self) self->OnClick(); }));
  return component;
}

void EndBattleChat::Start() {
  if (chat) {
    engine::Ref<EndBattleChat> self(this);
    chat->OnChatPlayerMessage = [self](const std::string& line, bool team) {
      if (self) self->ChatPlayerMessage(line, team);
    };
  }
  engine::Ref<EndBattleChat> self(this);
  subscription_ = DizuvoNetwork::SubscribeEvent([self](uint8_t code, const engine::Value& content, int32_t sender) {
    if (self) self->OnEvent(code, content, sender);
  });
}

void EndBattleChat::OnDestroy() {
  if (subscription_) DizuvoNetwork::UnsubscribeEvent(subscription_);
  subscription_.reset();
}

void EndBattleChat::OnClick() {
  keyb = engine::TouchScreenKeyboard::Open("");
  StartRoutine(Typing());
}

// Waits on the keyb member, not on a copy. If a second click replaces the keyboard, both routines
// wait for the new one; the first to resume sends the text and resets keyb, and the other finds
// null and ends without sending. An empty text is sent like any other.
engine::Routine EndBattleChat::Typing() {
  auto ended = [this] { return keyb == nullptr || keyb->done(); };
  std::function<bool()> until = ended;
  co_await engine::WaitUntil(until);
  if (keyb) {
    const std::string text = keyb->text;
    keyb.reset();
    ChatPlayerMessage(text, false);
  }
}

// Markup is stripped before the line is shown or raised. With clan WOLF and name bob,
// "[00ff00]gg[-] all" shows as "[WOLF]bob: gg all" here, while only "gg all" and the team flag
// travel; receivers put the name in front themselves.
void EndBattleChat::ChatPlayerMessage(const std::string& typed, bool team) {
  const std::string line = engine::ui::text::StripSymbols(typed);
  const std::string name = env.nick ? env.nick() : std::string();
  const data::ClanInfo* clan = env.clan ? env.clan() : nullptr;
  const std::string shown = clan ? "[" + clan->shortName + "]" + name + ": " + line : name + ": " + line;
  if (chat) chat->Add(shown);
  DizuvoNetwork::RaiseEvent(kEventCode, engine::Value(engine::ValueArray{engine::Value(line), engine::Value(team)}),
                            true, RaiseEventOptions::Default);
}

std::optional<std::string> EndBattleChat::ReadLine(const engine::Value& content) {
  const engine::ValueArray* parts = content.TryGet<engine::ValueArray>();
  if (parts != nullptr) {
    // Emptiness is tested first because front() of an empty array is undefined.
    if (parts->empty() || parts->front().AsString() == nullptr) return std::nullopt;
    return *parts->front().AsString();
  }
  // A sender's typed array of texts holds the line first as well.
  const engine::StringArray* texts = content.TryGet<engine::StringArray>();
  if (texts != nullptr && !texts->empty()) return texts->front();
  return std::nullopt;
}

void EndBattleChat::OnEvent(uint8_t code, const engine::Value& content, int32_t senderId) {
  if (code != kEventCode) return;
  const PlayerPtr player = NetworkObject::GetPlayerWithId(senderId);
  // The shown line starts with the sender's room name, so without a player there is nothing to
  // show it under.
  if (!player) return;
  const std::optional<std::string> text = ReadLine(content);
  if (!text) {
    engine::Log::Warning("EndBattleChat: event 3 from actor " + std::to_string(senderId) +
                         " without a text first, dropped");
    return;
  }
  // Other players' words: no markup, no longer than a line may be typed.
  const std::string line = StripChatText(player->name(), kMaxLineUnits) + ": " + StripChatText(*text, kMaxLineUnits);
  if (chat) chat->Add(line);
}

}  // namespace vexel::chat
