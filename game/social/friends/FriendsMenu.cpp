/*
 * Draws the friends and requests lists and sends changes of a friendship to the back end as
 * request 907. The records live in ObjectsHolderScript, not here: methods edit them there and call
 * Invalidate, which rebuilds the rows from them. A click on a row opens the pop-up, and an
 * invitation from outside enters through ExternalInvite, which stores a request and asks the
 * player. Answers can arrive after the tab is gone, so the request callbacks hold a Ref and test
 * it before use.
 */
#include "game/social/friends/FriendsMenu.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <memory>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/chat/ChatBackend.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/friends/FindDialog.h"
#include "game/social/friends/UIFriendPopup.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"
#include "game/world/WeaponModelParts.h"

ENGINE_MESSAGES_TABLE(vexel::FriendsMenu, FrindProfilesUpdate)

namespace vexel {

engine::Ref<FriendsMenu> FriendsMenu::_instance;

namespace {

// Null both without the holder and while its list has not been set, so callers need a single test.
std::vector<FriendRecord>* Friends() {
  ObjectsHolderScript* oh = Vexel::OH.get();
  return oh != nullptr && oh->friends ? &*oh->friends : nullptr;
}

// Points into the holder's vector, which may move when a record is added: use it at once and look
// it up again by id later. The first record with the id wins.
FriendRecord* Record(int32_t id) {
  if (std::vector<FriendRecord>* list = Friends())
    for (FriendRecord& f : *list)
      if (f.id == id) return &f;
  return nullptr;
}

// The whole text must be the number: an empty text, "12a", " 12" and anything beyond 32 bits give
// nothing. "-5" does pass, so callers that need an id check for at least 1 themselves.
std::optional<int32_t> Decimal(std::string_view text) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

// Awake normally sets the instance; the search by tab name covers a call that comes before it. The
// result can still be null.
FriendsMenu* FriendsMenu::Instance() {
  if (!_instance) _instance = Plex2UI::Find<FriendsMenu>(kTab);
  return _instance.get();
}

std::optional<int32_t> FriendsMenu::ParseFriendCode(std::string_view text) {
  // Eight hexadecimal digits fit in 32 bits, so the 64-bit value cannot overflow and the range
  // test below sees the true number. "1F" gives 31; "0", "80000000" and "0x1F" are refused.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc() || end != text.data() + text.size() || v < 1 ||
      v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string FriendsMenu::FriendCode(int32_t id) {
  char text[16];
  // The reverse of ParseFriendCode: 31 becomes "1F". The digits come out in lower case and are
  // raised below; eight at most, so the buffer is large enough.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<uint32_t>(id), 16);
  std::string out(text, end);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int FriendsMenu::CountOnline(const std::vector<FriendRecord>& friends) {
  int n = 0;
  // Stops at the same limit as the rows in Invalidate, so friends beyond it are not counted
  // either.
  for (size_t i = 0; i < friends.size() && i < kMaxWalked; ++i)
    n += friends[i].friendType == FriendRecord::friend_ && friends[i].online();
  return n;
}

// Needs no open tab. Unlike SetType and FastAck it sends no type, and the answer is dropped, so
// the local records do not change here.
void FriendsMenu::RequestFriendship(int32_t id) {
  if (auto* backend = dynamic_cast<chat::ChatBackend*>(chat::ChatManager::instance()))
    backend->NoteFriendRequest(std::to_string(id));
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(907, {{"oid", std::to_string(id)}}, ServerCallback([](const std::string&) {}), false);
}

void FriendsMenu::SendFriendCommand(int32_t to, const std::string& command, const std::string& text) {
  MenuHooks::Call(MenuHooks::hooks().chatSendSystemMessage, "chatSendSystemMessage", std::to_string(to), command, text,
                  std::string("0"));
}

bool FriendsMenu::FriendOrder(const FriendRecord& a, const FriendRecord& b) {
  // Online friends come first, then those playing, then the rest. Play is tested before online, so
  // an online Zoe stands above a playing Adam; names decide only within one status.
  const auto status = [](const FriendRecord& f) { return f.play ? 1 : f.online() ? 0 : 2; };
  if (status(a) != status(b)) return status(a) < status(b);
  // The collator of the platform's locale; the C locale (ICU's "en_US_POSIX",
  // plain byte order) has no culture of its own and takes the root order.
  static const std::unique_ptr<icu::Collator> collator = [] {
    // Runs once, at the first comparison that gets as far as the names; a locale changed later
    // does not alter the order. A failure is remembered as a null collator.
    UErrorCode error = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, error));
    if (U_FAILURE(error)) {
      engine::Log::Warning("friends: no collator for the language, names in code point order");
      return std::unique_ptr<icu::Collator>();
    }
    return c;
  }();
  if (!collator) return a.name < b.name;
  UErrorCode error = U_ZERO_ERROR;
  const UCollationResult r = collator->compareUTF8(a.name, b.name, error);
  // If the collator cannot compare the two names, their bytes decide, as they do without a
  // collator.
  return U_SUCCESS(error) ? r == UCOL_LESS : a.name < b.name;
}

void FriendsMenu::Awake() { _instance = this; }

void FriendsMenu::OnDestroy() {
  if (_instance.get() == this) _instance = nullptr;
}

void FriendsMenu::OnEnable() {
  if (inviteSN) {
    const IPlatform* platform = Vexel::SN.get();
    inviteSN->SetActive(platform != nullptr && platform->canInviteFriends());
  }
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps != nullptr && myLabel)
    myLabel->set_text(FriendCode(gps->playerId));
  Invalidate();
}

void FriendsMenu::onToggle(engine::ui::Toggle* toggle) {
  // A toggle going off is ignored, so a switch between the two selects one list, not two.
  if (toggle == nullptr || !toggle->value()) return;
  // A toggle's first notice at its start names the list already shown.
  if (const IndexItem* index = toggle->GetComponent<IndexItem>(); index != nullptr && index->index != _current)
    SelectList(index->index);
}

void FriendsMenu::OpenTab(int) {
  for (const auto& t : tabs)
    if (const IndexItem* index = t ? t->GetComponent<IndexItem>() : nullptr; index != nullptr && index->index == 2) {
      t->set_value(true);
      return;
    }
  engine::Log::Info("friends: no tab toggle of index 2");
}

void FriendsMenu::onInviteSN() { Plex2UI::FindAndOpenDialog("dialog_invite"); }

void FriendsMenu::SetType(FriendRecord& record, int kind) {
  // Taken now because Invalidate below destroys the rows, and the record may belong to one of
  // them. After that call only these copies are used.
  const int32_t id = record.id;
  const int old = record.friendType;
  // The new kind is shown at once and taken back if the request fails. Without a server script it
  // simply stays.
  record.friendType = kind;
  // The caller may pass a copy; the stored record is then brought in line, since the rows are
  // drawn from that one.
  if (FriendRecord* same = Record(id); same != nullptr && same != &record) *same = record;
  if (otherLabel) otherLabel->set_value("");
  Invalidate();
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) return;
  engine::Ref<FriendsMenu> self(this);
  ss->RequestAuto(
      907, {{"oid", std::to_string(id)}, {"type", std::to_string(kind)}},
      ServerCallback([self](const std::string& answer) {
        if (FriendsMenu* m = self.get()) m->onFriendsAnswer(answer);
      }),
      false,
      [self, id, old, kind](const std::string& error) {
        // The back end never heard of the change: the list shows the kind it keeps.
        engine::Log::Warning("friends: the change of " + std::to_string(id) + " failed: " + error);
        // Undone only if the record still has the kind set by this call: after a change to 1 and
        // then to 2, a late failure of the first leaves the 2 in place.
        if (FriendRecord* r = Record(id); r != nullptr && r->friendType == kind) r->friendType = old;
        if (FriendsMenu* m = self.get()) m->Invalidate();
      },
      30);
}

// Only sends. The record is not touched and there is no undo, so the caller updates it, as
// ExternalInvite does through InternFriendRecord.
void FriendsMenu::FastAck(int32_t id, int kind) {
  if (ServerScript* ss = Vexel::SS.get()) {
    engine::Ref<FriendsMenu> self(this);
    ss->Request(907, {{"oid", std::to_string(id)}, {"type", std::to_string(kind)}},
                ServerCallback([self](const std::string& answer) {
                  if (FriendsMenu* m = self.get()) m->onFriendsAnswer(answer);
                }),
                false);
  }
}

void FriendsMenu::onFriendsAnswer(const std::string& answer) {
  // An answer that is not a number counts as 0 and only redraws. Adding the record for 3 may move
  // the vector, so pointers from Record must not be kept across this call.
  if (Decimal(answer).value_or(0) == 3)
    if (std::vector<FriendRecord>* list = Friends()) {
      FriendRecord r;
      r.friendType = 3;
      list->push_back(std::move(r));
    }
  Invalidate();
}

void FriendsMenu::ExternalInvite(const std::string& id, const std::string& curchar, const std::string& nick) {
  const auto sender = Decimal(id);
  if (!sender || *sender < 1) {
    engine::Log::Warning("friends: a friend request without a usable id");
    return;
  }
  HotMarker::ToggleMark("friends_menu", true);
  HotMarker::ToggleMark("Friends Menu", true);
  // Stored before the question is asked, so the request is already in the list while the box is
  // open or waiting.
  InternFriendRecord(id, nick, FriendRecord::requester, curchar);
  engine::Ref<FriendsMenu> self(this);
  Plex2UI::PushBox(Localize::Format("ui_messageinvitefriendrequest", nick), [self, id, nick, curchar] {
    // Cleared before the tab is tested, so this mark goes out even when the tab no longer exists.
    HotMarker::ToggleMark("friends_menu", false);
    FriendsMenu* m = self.get();
    if (m == nullptr) return;
    // Only a result of 1 accepts; any other result, or no current box, rejects the request.
    const bool ok = MessageBox::current != nullptr && MessageBox::current->modalResult == 1;
    const int32_t sender = Decimal(id).value_or(0);
    if (ok) SendFriendCommand(sender, "acceptFriend", "acceptFriend");
    const int kind = ok ? FriendRecord::friend_ : FriendRecord::rejected;
    m->FastAck(sender, kind);
    m->InternFriendRecord(id, nick, kind, curchar);
  });
}

void FriendsMenu::InternFriendRecord(const std::string& idText, const std::string& name, int kind,
                                     const std::string& curchar) {
  const auto id = Decimal(idText);
  if (!id || *id < 1) {
    engine::Log::Warning("friends: a friend record without a usable id is dropped");
    return;
  }
  // A known id is updated in place, so a second invitation from the same player adds no second
  // record. Its stored name is kept; the given name is used only for a new record.
  if (FriendRecord* r = Record(*id)) {
    r->curchar = curchar;
    r->friendType = kind;
  } else if (ObjectsHolderScript* oh = Vexel::OH.get()) {
    oh->AddFriendRecord(*id, name, curchar, kind);
  }
  Invalidate();
}

void FriendsMenu::DeleteFriendRecord(const std::string& idText) {
  const auto id = Decimal(idText);
  if (!id) return;
  // The record is kept and marked as rejected, which takes it off both lists.
  if (FriendRecord* r = Record(*id)) r->friendType = FriendRecord::rejected;
  Invalidate();
}

void FriendsMenu::SelectList(int list) {
  _current = list;
  if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->UpdateFriendList();
  Invalidate();
}

engine::ui::Grid* FriendsMenu::grid() {
  // Fill leaves _grid unset; it is found under the scroll view at first use and kept. Without a
  // scroll view this returns null and Invalidate does nothing.
  if (!_grid && _scrollView)
    _grid = engine::Ref<engine::ui::Grid>(_scrollView->gameObject().GetComponentInChildren<engine::ui::Grid>(true));
  return _grid.get();
}

// Rebuilds all rows from scratch, so row references obtained before the call must not be used
// after it.
void FriendsMenu::Invalidate() {
  engine::ui::Grid* g = grid();
  if (g == nullptr) return;
  // Destroyed rows stay children until the frame ends: hidden, the grid skips them.
  VGUITools::removeAllChildren(g->gameObject(), true);
  rows_.clear();
  const std::vector<FriendRecord>* list = Friends();
  int requests = 0, friends = 0;
  engine::Ref<FriendsMenu> self(this);
  // The limit is on records looked at, not on rows drawn: a friend stored beyond it is not shown
  // even if the list before it is mostly of other kinds.
  for (size_t i = 0; list != nullptr && i < list->size() && i < kMaxWalked; ++i) {
    const FriendRecord& f = (*list)[i];
    const bool selected = (_current == 0 && f.friendType == FriendRecord::friend_) ||
                          (_current == 1 && f.friendType == FriendRecord::requester);
    if (!selected) continue;
    if (f.name.empty()) {
      engine::Log::Info("Empty name on " + std::to_string(f.id));
      continue;
    }
    UIFriendsItem* row = itemTemplate ? UIFriendsItem::Create(*itemTemplate, g->gameObject(), f) : nullptr;
    if (row == nullptr) continue;
    row->onClick = [self](UIFriendsItem& clicked) {
      if (FriendsMenu* m = self.get()) m->OnFriendClick(clicked);
    };
    rows_.emplace_back(&row->gameObject());
    (f.friendType == FriendRecord::requester ? requests : friends) += 1;
  }
  const std::string caption = Localize::T("ui_friendsinvite");
  if (_requestsLabel) _requestsLabel->set_text(requests > 0 ? engine::Format("{0} ({1})", caption, requests) : caption);
  // Decided by the rows drawn, so a list whose friends all lack a name shows the empty text as
  // well.
  if (emtyFriendsListTextObj) emtyFriendsListTextObj->SetActive(_current == 0 && friends == 0);
  if (emtyRequesListTextObj) emtyRequesListTextObj->SetActive(_current == 1 && requests == 0);
  // Requests keep the list's order; friends take the grid's row comparison.
  g->sorting = _current == 0 ? engine::ui::Sorting::Custom : engine::ui::Sorting::None;
  g->Reposition();
  // A tab becoming active rebuilds before its children are active: lay out again once they are.
  if (!g->gameObject().activeInHierarchy()) g->set_repositionNow(true);
}

void FriendsMenu::OnFriendIdChange() {
  if (!otherLabel) return;
  std::string text;
  // The character is unsigned because the ctype functions are undefined for negative values, which
  // bytes of non-ASCII text could be. " 1f " becomes "1F".
  for (unsigned char c : otherLabel->value())
    if (!std::isspace(c) && !std::iscntrl(c)) text += static_cast<char>(std::toupper(c));
  // Written back only when different: if setting the value raises the change notice again, the
  // second pass finds clean text and stops.
  if (text != otherLabel->value()) otherLabel->set_value(text);
}

void FriendsMenu::onSendReq() {
  if (!otherLabel) return;
  const std::string text = otherLabel->value();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  // Cleared for a bad code too; the parsing below works on the copy taken above. A valid code
  // sends no request yet but opens the profile: "1F" opens player 31.
  otherLabel->set_value("");
  const auto id = ParseFriendCode(text);
  if (!id) {
    Plex2UI::MessageBox(Localize::T("ui_bad_id"), nullptr);
    return;
  }
  MenuHooks::Call(MenuHooks::hooks().openProfile, "openProfile", *id);
}

void FriendsMenu::OnFriendClick(UIFriendsItem& row) {
  if (_friendPopup) _friendPopup->Show(row);
}

void FriendsMenu::FrindProfilesUpdate() {
  engine::Log::Info("FrindProfilesUpdate");
  // Choosing the current list again asks the holder for an update and redraws without changing
  // tabs.
  SelectList(_current);
}

void FriendsMenu::OnCopyCode() {
  if (myLabel) engine::Application::systemCopyBuffer = myLabel->text();
}

FriendsMenu& FriendsMenu::Fill(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& menu = tab.AddComponent<FriendsMenu>();
  // The rows scroll in a clip area between the tab toggles and the buttons, one under another.
  engine::SceneObject& view = Tools::AddChild(tab, "scroll");
  auto& panel = view.AddComponent<engine::ui::Panel>();
  panel.set_depth(20);  // the tab's own depth: the row popup stays in front
  panel.clipping = engine::ui::Clipping::SoftClip;
  // Centre and size: it spans 210 down to -250 in height, clear of the toggles, which end at 230,
  // and of the buttons, which begin at -280.
  panel.baseClipRegion = {0, -20.0f, 440.0f, 460.0f};
  menu._scrollView = &view.AddComponent<engine::ui::ScrollView>();
  menu._scrollView->movement = engine::ui::ScrollView::Movement::Vertical;
  menu._scrollView->disableDragIfFits = true;
  auto& grid = Tools::AddChild(view, "grid").AddComponent<engine::ui::Grid>();
  grid.transform().set_localPosition(engine::Vector3(0, 180.0f, 0));
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  grid.cellHeight = 64;
  grid.onCustomSort = [](engine::Transform* a, engine::Transform* b) {
    const UIFriendsItem* x = a->gameObject().GetComponent<UIFriendsItem>();
    const UIFriendsItem* y = b->gameObject().GetComponent<UIFriendsItem>();
    if (x == nullptr || y == nullptr) return 0;
    // FriendOrder only says whether one comes before the other, so it is asked both ways; neither
    // before the other gives 0.
    return FriendOrder(x->record, y->record) ? -1 : FriendOrder(y->record, x->record) ? 1 : 0;
  };
  // Hidden rows have no bounds to scroll by.
  grid.onReposition = [view = menu._scrollView] {
    if (view && view->gameObject().activeInHierarchy()) view->ResetPosition();
  };
  menu.itemTemplate = UIFriendsItem::RowTemplate();
  menu.emtyFriendsListTextObj = &Tools::AddChild(tab, "emptyFriends");
  menu.emtyRequesListTextObj = &Tools::AddChild(tab, "emptyRequests");
  menu.myLabel = &Tools::AddWidget<engine::ui::Label>(tab, "myCode", 30);
  menu._requestsLabel = &Tools::AddWidget<engine::ui::Label>(tab, "requestsCaption", 30);
  engine::SceneObject& input = Tools::AddChild(tab, "code");
  menu.otherLabel = &input.AddComponent<engine::ui::Input>();
  menu._friendPopup = &UIFriendPopup::Create(tab);
  for (int index = 0; index < 2; ++index) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(tab, index == 0 ? "friendsTab" : "requestsTab", 30);
    box.SetDimensions(160, 40);
    box.transform().set_localPosition(engine::Vector3(index == 0 ? -90.0f : 90.0f, 250.0f, 0));
    Tools::AddWidgetCollider(box.gameObject());
    // The index is what onToggle passes to SelectList, so it must match the values of _current
    // that Invalidate tests: 0 for friends, 1 for requests.
    box.gameObject().AddComponent<IndexItem>().index = index;
    auto& toggle = box.gameObject().AddComponent<engine::ui::Toggle>();
    toggle.group = 84;
    toggle.startsActive = index == 0;
    toggle.onChange.Add(engine::ui::Callback(&menu, "FriendsMenu.onToggle", [&menu] {
      menu.onToggle(engine::ui::Toggle::current);
    }));
    menu.tabs.emplace_back(&toggle);
  }
  engine::Ref<FriendsMenu> self(&menu);
  // The invite, send and copy buttons in a row under the list.
  float buttonX = -250.0f;
  const auto button = [&](const char* name, void (FriendsMenu::*click)()) -> engine::SceneObject& {
    auto& box = Tools::AddWidget<engine::ui::Widget>(tab, name, 30);
    box.SetDimensions(160, 40);
    box.transform().set_localPosition(engine::Vector3(buttonX, -300.0f, 0));
    // Each call moves the next button along, so the order of the calls below sets their places:
    // -250, 0 and 250, with gaps of 90 between boxes 160 wide.
    buttonX += 250.0f;
    Tools::AddWidgetCollider(box.gameObject());
    box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&menu, name, [self, click] {
      if (FriendsMenu* m = self.get()) (m->*click)();
    }));
    return box.gameObject();
  };
  menu.inviteSN = &button("inviteSN", &FriendsMenu::onInviteSN);
  button("sendReq", &FriendsMenu::onSendReq);
  button("copyCode", &FriendsMenu::OnCopyCode);
  FindDialog::Create(tab);  // nothing opens it yet
  menu.otherLabel->onChange.Add(engine::ui::Callback(&menu, "FriendsMenu.OnFriendIdChange", [self] {
    if (FriendsMenu* m = self.get()) m->OnFriendIdChange();
  }));
  return menu;
}

}  // namespace vexel
