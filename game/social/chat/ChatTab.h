#pragma once
// The chat page of the clan menu: knows only the back end. While shown it
// asks for the clan's new stored lines (about every 30 s, through its
// watchdog) and sends lines through the back end, showing each at once as an
// echo until the next answer brings the stored copy.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/ClanChatLinks.h"

namespace engine {
class TouchScreenKeyboard;
namespace ui {
class Input;
class Label;
class ScrollView;
class Table;
}  // namespace ui
}  // namespace engine

namespace vexel::chat {

class ChatTab : public engine::Behaviour {
 public:
  static constexpr int kPasses = 10;
  static constexpr float kPause = 60, kWatchDog = 30;

  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::ui::Table> grid;
  engine::Ref<engine::ui::ScrollView> scrollView;
  std::shared_ptr<engine::Template> itemTemplate;  // an object with a label
  engine::Ref<engine::SceneObject> loadingSprite;
  engine::Ref<engine::ui::Input> inputField;
  std::string ChatMessageFormat = "[{2}][{0}][-] : {1}";
  engine::Color nickColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color youmessageTop{1, 0, 0, 1};
  engine::Color youmessageBot{0, 1, 0, 1};
  std::shared_ptr<engine::TouchScreenKeyboard> keyb;
  ChatEnvironment env = ChatEnvironment::Default();
  ClanChatLinks clanLinks = ClanChatLinks::Default();

  // The page's widgets under `page` (a container with a table in a scroll
  // view, the row template, the loading indicator and the input).
  static ChatTab& Fill(engine::SceneObject& page);

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void onSubmitClick();
  void onSendClick();
  void SendToChat(const std::string& text);
  void InvalidateAndScrollToEnd();

  const ClanChatRows& rows() const { return _chatRows; }
  const std::map<uint64_t, engine::Ref<engine::SceneObject>>& shown() const { return _xref; }
  int passes() const { return pass_; }

 private:
  void Invalidate();
  void StartPolling();
  void NextPass();
  engine::Routine TypeRoutine();
  std::string Line(const ClanChatRow& row) const;

  int _cid = 0;
  ClanChatRows _chatRows;
  std::map<uint64_t, engine::Ref<engine::SceneObject>> _xref;
  engine::RoutineHandle _coinput;
  // The polling routine: passes made, whether one waits for its answer, and
  // when it last advanced (the watchdog restarts it 30 s after that).
  bool polling_ = false, waiting_ = false;
  int pass_ = 0;
  float stepTime_ = 0;
  uint64_t run_ = 0;
  ENGINE_MESSAGES(ChatTab)
};

}  // namespace vexel::chat
