#pragma once
// The battle HUD's chat box: the last lines of a bounded history of chat
// paragraphs, wrapped to the label's width, scrolled by a bar, a drag or the
// wheel, old paragraphs expiring after 15 s; and the text input that sends a
// typed line. HUDChatInput types a line with the on-screen keyboard instead.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"

namespace engine {
class TouchScreenKeyboard;
}

namespace vexel {

class HUDChat : public engine::Behaviour {
 public:
  using ChatPlayerMessageCallback = std::function<void(const std::string& message, bool team)>;
  static constexpr float kExpiry = 15.0f;
  struct Paragraph {
    std::string text;
    std::vector<std::string> lines;
    float time = 0;
  };

  bool temporaryMessages = true;
  bool isChat = false;
  bool _team = false;
  engine::Ref<engine::ui::Label> textLabel;
  engine::Ref<engine::ui::Input> input;
  engine::Ref<engine::ui::ScrollBar> scrollBar;
  engine::Ref<engine::SceneObject> DragObj;
  int paragraphHistory = 50;
  ChatPlayerMessageCallback OnChatPlayerMessage;

  void Add(const std::string& text);
  void Clear();
  void Begin(bool team);
  void onChatReturn();
  float scrollValue() const { return mScroll; }
  void set_scrollValue(float value);
  bool isValid() const;
  float lineHeight() const;
  int scrollHeight() const;
  void OnScroll(float val);
  void OnDrag(engine::SceneObject* sender, engine::Vector2 delta);
  void OnScrollBar();
  void Rebuild();
  void UpdateVisibleText();
  const std::deque<std::shared_ptr<Paragraph>>& paragraphs() const { return mParagraphs; }
  int totalLines() const { return mTotalLines; }

  // Chat text without emoji and other symbols, variation selectors and line breaks.
  static std::string RemoveInvalidCharacters(std::string_view text);
  static std::string RemoveInvalidCharactersAndSpaces(std::string_view text);
  // A paragraph wrapped to the settings' width, one entry per printed line.
  static std::vector<std::string> WrapParagraph(std::string_view text, const engine::ui::text::Settings& settings);
  // Empty or only white space: nothing to send.
  static bool Blank(std::string_view text);

  void Start() override;
  void Update() override;

 private:
  void CloseInput();
  std::deque<std::shared_ptr<Paragraph>> mParagraphs;  // oldest first
  float mScroll = 0;
  int mTotalLines = 0;
  int mLastWidth = 0, mLastHeight = 0;
};

class HUDChatInput : public engine::Behaviour {
 public:
  static constexpr float kPoll = 0.2f;
  std::shared_ptr<engine::TouchScreenKeyboard> keyb;

  void OnClick();

 private:
  engine::Routine _manageinput();
  engine::RoutineHandle _coinput{};
};

}  // namespace vexel
