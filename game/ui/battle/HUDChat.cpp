/*
 * Keeps a bounded queue of chat paragraphs, wraps each to the label's width and prints the window
 * of lines that the scroll position selects. Adding, clearing, expiry and a resized label all go
 * through Rebuild, which wraps everything again, recounts the lines and ends in UpdateVisibleText.
 * mScroll runs from 0 at the oldest line to 1 at the newest; with a scroll bar attached, the bar
 * holds the value and OnScrollBar copies it back. For typing, Begin opens the input, onChatReturn
 * cleans and sends the line, and Update closes the input once it loses the selection.
 */
#include "game/ui/battle/HUDChat.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "engine/base/Utf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Text.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

constexpr float kUnboundedHeight = 1000000.0f;

bool ChatHidden() { return Vexel::OH && Vexel::OH->hideChat; }

// What the own player sends; nothing without one.
void SendAsOwnPlayer(const std::string& message, bool team) {
  if (PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr) own->ChatPlayerMessage(message, team);
}

bool Invalid(char32_t c) {
  // Beyond the basic plane a character is two surrogate units; emoji and other symbols; variation selectors.
  if (c > 0xFFFF) return true;
  // Variation selectors count as marks, not symbols, so the category test below would let them
  // through.
  if (c >= 0xFE00 && c <= 0xFE0F) return true;
  if (c == U'\n' || c == U'\r') return true;
  // The Unicode category decides: © and ™ are "other symbols" and go, while + (a math symbol) and
  // $ (a currency sign) stay.
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_SURROGATE || type == U_OTHER_SYMBOL;
}

}  // namespace

std::string HUDChat::RemoveInvalidCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : engine::DecodeUtf8(text))
    if (!Invalid(c)) engine::AppendUtf8(out, c);
  return out;
}

std::string HUDChat::RemoveInvalidCharactersAndSpaces(std::string_view text) {
  std::string out = RemoveInvalidCharacters(text);
  std::erase(out, ' ');
  return out;
}

// Works on bytes: those of a multi-byte UTF-8 character lie outside both ranges, so such text is
// never taken for blank. Empty text counts as blank, since all_of holds for an empty range.
bool HUDChat::Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

std::vector<std::string> HUDChat::WrapParagraph(std::string_view text, const engine::ui::text::Settings& settings) {
  std::string wrapped;
  engine::ui::text::WrapText(text, settings, wrapped);
  std::vector<std::string> lines;
  size_t at = 0;
  // An empty wrapped text still gives one empty line, so the list is never empty; "a\nb" gives "a"
  // and "b".
  for (;;) {
    const size_t end = wrapped.find('\n', at);
    lines.push_back(wrapped.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

bool HUDChat::isValid() const { return textLabel && textLabel->isValid(); }

float HUDChat::lineHeight() const {
  if (!textLabel) return 20.0f;
  return static_cast<float>(textLabel->fontSize()) + textLabel->effectiveSpacingY();
}

// Counts hidden lines, not pixels: 30 lines in a label 200 high with lines of 20 show 10 and hide
// 20. A line that fits only in part counts as hidden.
int HUDChat::scrollHeight() const {
  if (!isValid()) return 0;
  const int visible = static_cast<int>(std::floor(static_cast<float>(textLabel->height()) / lineHeight()));
  return std::max(0, mTotalLines - visible);
}

void HUDChat::Start() {
  if (input) {
    input->set_value("");
    input->gameObject().SetActive(false);
  }
  if (!textLabel) textLabel = gameObject().GetComponentInChildren<engine::ui::Label>(true);
  engine::Ref<HUDChat> self = this;
  if (scrollBar) scrollBar->onChange.Add(engine::ui::Callback("OnScrollBar", [self] {
      if (self) self->OnScrollBar();
    }));
  if (DragObj) engine::ui::EventListener::Get(*DragObj).onDrag.Add([self](engine::SceneObject* sender, engine::Vector2 d) {
      if (self) self->OnDrag(sender, d);
    });
  if (textLabel) textLabel->set_overflowMethod(engine::ui::Overflow::ClampContent);
  // Jumps to the newest line. This must follow the registration of OnScrollBar, because with a bar
  // only that handler stores the new value in mScroll.
  set_scrollValue(1);
}

void HUDChat::Add(const std::string& text) {
  std::shared_ptr<Paragraph> p;
  // A full history reuses its oldest paragraph object for the new text. The empty test protects
  // front() when paragraphHistory is 0 or less; even then the trimming below keeps the paragraph
  // just added.
  if (static_cast<int>(mParagraphs.size()) < paragraphHistory || mParagraphs.empty()) {
    p = std::make_shared<Paragraph>();
  } else {
    p = mParagraphs.front();
    mParagraphs.pop_front();
  }
  p->text = text;
  p->time = engine::Time::time();
  mParagraphs.push_back(std::move(p));
  while (static_cast<int>(mParagraphs.size()) > std::max(paragraphHistory, 1)) mParagraphs.pop_front();
  Rebuild();
}

void HUDChat::Clear() {
  mParagraphs.clear();
  Rebuild();
  // Rebuild returns early while the label is not valid, so the old text is removed here directly.
  if (textLabel) textLabel->set_text("");
}

void HUDChat::Rebuild() {
  if (!isValid()) return;
  engine::ui::text::Settings settings = textLabel->PrepareTextSettings();
  // Wrapping must yield the whole paragraph, not just what fits the label, or there would be
  // nothing to scroll to.
  settings.regionHeight = kUnboundedHeight;
  settings.maxLines = 0;
  mTotalLines = 0;
  for (const auto& p : mParagraphs) {
    p->lines = WrapParagraph(p->text, settings);
    mTotalLines += static_cast<int>(p->lines.size());
  }
  if (scrollBar) {
    // The bar's size is the visible share: with 20 of 30 lines hidden it is 1 - 20/30, about 0.33.
    // At 1 everything fits and the bar turns transparent.
    const float size = mTotalLines > 0 ? 1.0f - static_cast<float>(scrollHeight()) / static_cast<float>(mTotalLines) : 1.0f;
    scrollBar->set_barSize(size);
    scrollBar->set_alpha(size >= 1.0f ? 0.0f : 1.0f);
  }
  UpdateVisibleText();
}

void HUDChat::UpdateVisibleText() {
  if (!isValid()) return;
  if (mTotalLines == 0) {
    textLabel->set_text("");
    return;
  }
  const int visible = static_cast<int>(std::floor(static_cast<float>(textLabel->height()) / lineHeight()));
  // Scroll 0.5 with 20 hidden lines skips the first 10.
  const int skip = std::max(0, engine::Mathf::RoundToInt(mScroll * static_cast<float>(std::max(0, mTotalLines - visible))));
  std::string shown;
  int index = 0, taken = 0;
  for (const auto& p : mParagraphs) {
    for (const std::string& line : p->lines) {
      if (index++ < skip) continue;
      // Tested before the line is counted, so a label too low for a single line prints nothing.
      if (taken == visible) break;
      if (taken++ > 0) shown += '\n';
      shown += line;
    }
    if (taken == visible) break;
  }
  textLabel->set_text(shown);
}

void HUDChat::set_scrollValue(float value) {
  if (!isValid()) return;
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == mScroll) return;
  if (scrollBar) {
    scrollBar->set_value(value);  // its change handler scrolls
  } else {
    mScroll = value;
    UpdateVisibleText();
  }
}

void HUDChat::OnScroll(float val) {
  if (scrollHeight() == 0) return;
  // A positive value moves towards older lines. With a line height of 20, a value of 0.1 moves two
  // lines, whatever the length of the history.
  set_scrollValue(mScroll - lineHeight() * val / static_cast<float>(scrollHeight()));
}

void HUDChat::OnDrag(engine::SceneObject*, engine::Vector2 delta) {
  if (scrollHeight() == 0) return;
  // Dragging by one line height moves one line; positive y leads to newer ones.
  set_scrollValue(mScroll + delta.y / lineHeight() / static_cast<float>(scrollHeight()));
}

void HUDChat::OnScrollBar() {
  if (!scrollBar) return;
  mScroll = scrollBar->value();
  UpdateVisibleText();
}

void HUDChat::Update() {
  if (isChat && (!input || !input->isSelected())) CloseInput();
  // The front is the oldest, so testing it is enough. One paragraph goes per frame; others that
  // are due follow in the next frames.
  if (temporaryMessages && !mParagraphs.empty() && engine::Time::time() - mParagraphs.front()->time > kExpiry) {
    mParagraphs.pop_front();
    Rebuild();
    return;
  }
  // The remembered size starts at 0 by 0, so the first valid label with a size triggers a rebuild.
  if (isValid() && (textLabel->width() != mLastWidth || textLabel->height() != mLastHeight)) {
    mLastWidth = textLabel->width();
    mLastHeight = textLabel->height();
    Rebuild();
  }
}

void HUDChat::Begin(bool team) {
  if (ChatHidden() || !input) return;
  input->gameObject().SetActive(true);
  input->set_isSelected(true);
  _team = team;
  isChat = true;
}

void HUDChat::CloseInput() {
  isChat = false;
  if (input) input->gameObject().SetActive(false);
}

void HUDChat::onChatReturn() {
  // A return arriving after the input was closed sends nothing.
  if (!isChat || ChatHidden()) return;
  const std::string message = RemoveInvalidCharacters(input ? input->value() : std::string());
  if (!Blank(message)) {
    // A callback, when set, replaces the default sending through the own player.
    if (OnChatPlayerMessage)
      OnChatPlayerMessage(message, _team);
    else
      SendAsOwnPlayer(message, _team);
  }
  if (input) {
    input->set_value("");
    input->set_isSelected(false);
  }
  CloseInput();
}

void HUDChatInput::OnClick() {
  // A second tap starts over with a new keyboard.
  if (_coinput) StopRoutine(_coinput);
  _coinput = StartRoutine(_manageinput());
}

engine::Routine HUDChatInput::_manageinput() {
  // A routine stopped by OnClick never reaches its own cleanup, so the keyboard it left open is
  // closed here.
  if (keyb) {
    keyb->set_active(false);
    keyb = nullptr;
  }
  keyb = engine::TouchScreenKeyboard::Open("");
  while (keyb && keyb->active()) co_await engine::WaitForSeconds(kPoll);
  if (!keyb) co_return;
  // Only a finished line is sent, cleaned as a typed one is.
  if (keyb->done() && !ChatHidden()) {
    const std::string message = HUDChat::RemoveInvalidCharacters(keyb->text);
    // A line from the on-screen keyboard goes to everyone, never to the team only.
    if (!HUDChat::Blank(message)) SendAsOwnPlayer(message, false);
  }
  keyb->set_active(false);
  keyb = nullptr;
}

}  // namespace vexel
