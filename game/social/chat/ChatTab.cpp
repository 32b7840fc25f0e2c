/*
 * Builds the clan chat page and keeps its rows in step with the back end. Update drives timed
 * passes that call the recv hook; an answer that ClanChatRows accepts, or a line sent from the
 * input field or the touch keyboard, ends in InvalidateAndScrollToEnd, which matches scene objects
 * to rows by key. OnEnable settles which clan the rows belong to, and run_ ties an answer to the
 * polling run that asked for it.
 */
#include "game/social/chat/ChatTab.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "game/app/GameUtils.h"
#include "game/data/Clans.h"
#include "game/social/chat/ChatBackend.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(ChatTab, onSubmitClick, onSendClick)

using engine::ui::Tools;

// The callbacks capture tab by reference. It names the component, not a local, so they still work
// after Fill returns but need the component to stay alive.
ChatTab& ChatTab::Fill(engine::SceneObject& page) {
  auto& tab = page.AddComponent<ChatTab>();
  engine::SceneObject& scroll = Tools::AddChild(page, "scroll");
  scroll.AddComponent<engine::ui::Panel>().set_depth(31);
  tab.scrollView = &scroll.AddComponent<engine::ui::ScrollView>();
  tab.scrollView->movement = engine::ui::ScrollView::Movement::Vertical;
  engine::SceneObject& rows = Tools::AddChild(scroll, "container");
  tab.container = &rows;
  tab.grid = &rows.AddComponent<engine::ui::Table>();
  tab.itemTemplate = std::make_shared<engine::Template>("clanChatRow", [](engine::SceneObject& root) {
    Tools::AddWidget<engine::ui::Label>(root, "label", 32);
  });
  engine::SceneObject& loading = Tools::AddChild(page, "loading");
  loading.SetActive(false);
  tab.loadingSprite = &loading;
  auto& input = Tools::AddChild(page, "input").AddComponent<engine::ui::Input>();
  // Line reads this limit back when it cleans nicks and texts, so changing it also affects how
  // received rows are shown.
  input.characterLimit = 256;
  input.onSubmit.Add(engine::ui::Callback(&tab, "onSubmitClick", [&tab] { tab.onSubmitClick(); }));
  tab.inputField = &input;
  auto& send = Tools::AddWidget<engine::ui::Widget>(page, "send", 32);
  send.SetDimensions(100, 40);
  Tools::AddWidgetCollider(send.gameObject());
  send.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&tab, "onSendClick", [&tab] { tab.onSendClick(); }));
  return tab;
}

void ChatTab::Start() { StartPolling(); }

void ChatTab::OnEnable() {
  if (clanLinks.clearMark) clanLinks.clearMark();
  const data::ClanInfo* clan = env.clan ? env.clan() : nullptr;
  // Having no clan counts as id 0, which is also the initial _cid.
  const int id = clan ? clan->id : 0;
  if (_cid != id) {
    _chatRows.Clear();
    if (container)
      for (engine::Transform* child : container->transform().children()) engine::Object::Destroy(&child->gameObject());
    // Destroyed objects last until the end of the frame; without this the Invalidate below could
    // reuse a dying one for a row with the same key.
    _xref.clear();
  }
  _cid = id;
  // Restarting changes run_, so an answer still under way for the previous clan is dropped.
  if (polling_) StartPolling();
  InvalidateAndScrollToEnd();
}

void ChatTab::Update() {
  // The watchdog: a run that has not advanced for 30 s starts again from its first pass.
  if (polling_ && engine::Time::time() > stepTime_ + kWatchDog) {
    StartPolling();
    return;
  }
  if (polling_ && !waiting_ && engine::Time::time() >= stepTime_ + kPause) NextPass();
}

void ChatTab::StartPolling() {
  ++run_;
  polling_ = true;
  pass_ = 0;
  NextPass();
}

void ChatTab::NextPass() {
  if (pass_ >= kPasses) {
    polling_ = false;
    return;
  }
  ++pass_;
  waiting_ = true;
  // The watchdog counts from here, and anew from the answer. A request sent at 100 s and left
  // unanswered is given up in the first Update after 130 s; an answer at 104 s moves that to after
  // 134 s.
  stepTime_ = engine::Time::time();
  if (loadingSprite) loadingSprite->SetActive(true);
  if (!clanLinks.recv) {
    engine::Log::MissingHook("ChatTab", "recv");
    return;
  }
  clanLinks.recv(_cid, _chatRows.mid(),
                 [self = engine::Ref<ChatTab>(this), run = run_](std::optional<std::string> answer) {
                   ChatTab* tab = self.get();
                   // A stale answer must change nothing, not even waiting_ or the loading sprite,
                   // because those now belong to the newer run.
                   if (tab == nullptr || run != tab->run_) return;
                   if (answer && tab->_chatRows.ReadResponce(*answer)) {
                     if (tab->clanLinks.setTop) tab->clanLinks.setTop(tab->_chatRows.mid());
                     tab->InvalidateAndScrollToEnd();
                   }
                   // Reached for an empty or unaccepted answer too, so a failed request still ends
                   // its pass.
                   if (tab->loadingSprite) tab->loadingSprite->SetActive(false);
                   tab->waiting_ = false;
                   tab->stepTime_ = engine::Time::time();
                 });
}

void ChatTab::onSubmitClick() {
  if (!inputField) return;
  SendToChat(inputField->value());
  inputField->set_value("");
}

void ChatTab::onSendClick() {
  // Stops the earlier typing routine first, so that two of them never wait on the shared keyb and
  // send the same text twice.
  if (_coinput) StopRoutine(_coinput);
  _coinput = StartRoutine(TypeRoutine());
}

engine::Routine ChatTab::TypeRoutine() {
  if (keyb && keyb->active()) keyb->set_active(false);
  keyb = engine::TouchScreenKeyboard::Open("");
  auto typing = [this] { return keyb != nullptr && keyb->active(); };
  std::function<bool()> whileTyping = typing;
  co_await engine::WaitWhile(whileTyping);
  // A keyboard that closes without being done, or with no text, sends nothing.
  if (keyb && keyb->done() && !keyb->text.empty()) {
    const std::string text = keyb->text;
    SendToChat(text);
    keyb->set_active(false);
  }
}

void ChatTab::SendToChat(const std::string& text) {
  if (text.empty()) return;
  if (clanLinks.send) clanLinks.send(_cid, text);
  else engine::Log::MissingHook("ChatTab", "send");
  ClanChatRow echo;
  echo.text = text;
  // Stored as decimal text because Line compares it with the own id in that form to pick the
  // colour.
  echo.player = std::to_string(env.ownId ? env.ownId() : 0);
  echo.nick = env.nick ? env.nick() : std::string();
  _chatRows.Append(std::move(echo));
  InvalidateAndScrollToEnd();
}

void ChatTab::InvalidateAndScrollToEnd() {
  if (scrollView) scrollView->ResetPosition();
  Invalidate();
  if (scrollView) {
    // Invalidate may have added or removed rows, so the view is reset again before it is dragged
    // to 1, the vertical end.
    scrollView->ResetPosition();
    scrollView->SetDragAmount(0, 1, false);
    scrollView->SetDragAmount(0, 1, true);
  }
}

std::string ChatTab::Line(const ClanChatRow& row) const {
  const int limit = inputField ? inputField->characterLimit : 0;
  // Nick and text are cleaned separately before formatting, which leaves the bracket tags of
  // ChatMessageFormat itself untouched. A limit of 0, or no input field, means no length cut.
  const auto clean = [limit](const std::string& t) {
    return limit > 0 ? StripChatText(t, static_cast<size_t>(limit)) : engine::ui::text::StripSymbolsFully(t);
  };
  const bool own = env.ownId && row.player == std::to_string(env.ownId());
  return engine::Format(ChatMessageFormat, clean(row.nick), clean(row.text),
                        game::GameUtils::HexColor(own ? youmessageTop : nickColor));
}

// Reuses the object of a row whose key is already shown, without rewriting its label. With keys 1
// and 2 shown and rows 2 and 3 held, 2 is kept, 3 is instantiated and 1 is destroyed.
void ChatTab::Invalidate() {
  if (!_chatRows.held()) return;
  std::map<uint64_t, engine::Ref<engine::SceneObject>> kept;
  for (const ClanChatRow& row : _chatRows.rows()) {
    engine::SceneObject* o = nullptr;
    if (auto it = _xref.find(row.key); it != _xref.end() && it->second) {
      o = it->second.get();
    } else if (itemTemplate && container) {
      o = engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &container->transform());
      if (o) o->set_name("row" + std::to_string(row.key));
      if (engine::ui::Label* label = o ? o->GetComponentInChildren<engine::ui::Label>(true) : nullptr)
        label->set_text(Line(row));
    }
    // A row whose object could not be made stays out of the map, so the next call tries it again.
    if (o) kept[row.key] = engine::Ref<engine::SceneObject>(o);
  }
  for (auto& [key, o] : _xref)
    if (o && !kept.count(key)) {
      o->SetActive(false);  // gone from the table now, destroyed at the end of the frame
      engine::Object::Destroy(o.get());
    }
  _xref = std::move(kept);
  if (grid) grid->Reposition();
}

}  // namespace vexel::chat
