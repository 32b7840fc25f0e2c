/*
 * Assembles the chat window object by object and hands the parts to its components by reference.
 * BuildChatWindow makes an inactive root carrying ChatNew, wires the handle, animator, scroll
 * views and send button, and for each page in the spec makes a toggle and a table. The page maker
 * puts its component on that table and SetUpChatPage gives it its row templates and member grid.
 * The template functions describe rows for later use, while BuildChatsList instantiates its rows
 * at once. The root has to stay inactive until the last reference is stored, since activating it
 * is what wakes the components.
 */
#include "game/social/chat/ChatWindowBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/ChatsItem.h"
#include "game/social/chat/ChatsTab.h"
#include "game/social/chat/ClanChatTab.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/MenuChatTab.h"
#include "game/social/chat/SquadChatTab.h"
#include "game/ui/frame/ButtonCaption.h"

namespace vexel::chat {

using engine::ui::Tools;

namespace {

// Makes a widget with a collider, the base for the window's background, handle, page toggles and
// send button. The dimensions come before the collider because AddWidgetCollider gets no size of
// its own and has to go by the widget. Callers add a Button or Toggle to the returned widget's
// object.
engine::ui::Widget& Clickable(engine::SceneObject& parent, std::string name, float x, float y, int w, int h,
                              int depth) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), depth);
  widget.SetDimensions(w, h);
  widget.transform().set_localPosition(engine::Vector3(x, y, 0));
  Tools::AddWidgetCollider(widget.gameObject());
  return widget;
}

// Returns the "count" label, but the object switched off here is its parent. Setting the label's
// text is therefore not enough to show a badge: the parent has to be activated as well.
engine::ui::Label& Badge(engine::SceneObject& parent, const std::string& name, float x, float y) {
  engine::SceneObject& badge = Tools::AddChild(parent, name);
  badge.transform().set_localPosition(engine::Vector3(x, y, 0));
  auto& label = Tools::AddWidget<engine::ui::Label>(badge, "count", 20);
  badge.SetActive(false);
  return label;
}

// A closed window lies left of the 1000-wide canvas (only its handle shows), so
// it covers nothing of the screen under it; "Open" slides it in.
engine::AnimatorControllerLayer SlideLayer() {
  // Added to the window's local x while closed. The handle, placed at x 430 inside the window,
  // then has its centre at 430 - 950 = -520, and the window's own centre is at -950.
  constexpr float kClosedX = -950;
  const auto at = [](const char* name, float x) {
    auto clip = std::make_shared<engine::AnimationClip>(name, 0.25f, engine::WrapMode::ClampForever);
    // The curve holds a single x for the whole clip, and ClampForever keeps that value after the
    // 0.25 s are over. The window's position thus depends only on which state is current.
    clip->SetCurve("", engine::AnimatedProperty::LocalPositionX, engine::AnimationCurve::Constant(0, 0.25f, x));
    return clip;
  };
  const auto to = [](const char* state, engine::AnimatorConditionMode mode) {
    engine::AnimatorStateTransition t;
    t.destinationState = state;
    // With no blend time the two clips are never mixed, so x is either the closed or the opened
    // value.
    t.duration = 0;
    t.conditions.push_back({mode, "Open", 0});
    return t;
  };
  engine::AnimatorControllerLayer layer;
  // The two states mirror each other: "Open" being true leads from Closed to Opened, and its being
  // false leads back. The parameter name here must match the one BuildChatWindow adds to the
  // controller.
  layer.states.push_back({"Closed", "", at("ChatClosed", kClosedX), 1, {to("Opened", engine::AnimatorConditionMode::If)}});
  layer.states.push_back({"Opened", "", at("ChatOpened", 0), 1, {to("Closed", engine::AnimatorConditionMode::IfNot)}});
  return layer;
}

}  // namespace

// The function given to the template fills in a row's root: a 380 by 40 frame, a collider on the
// root itself and a ChatItem whose label references point into the same row. Every kind of message
// row uses this layout, so the name is what tells the templates apart.
std::shared_ptr<engine::Template> MakeChatItemTemplate(std::string name) {
  return std::make_shared<engine::Template>(std::move(name), [](engine::SceneObject& root) {
    auto& frame = Tools::AddWidget<engine::ui::Widget>(root, "frame", 10);
    frame.SetDimensions(380, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<ChatItem>();
    item._textLabel = &Tools::AddWidget<engine::ui::Label>(root, "text", 11);
    item._nameLabel = &Tools::AddWidget<engine::ui::Label>(root, "name", 11);
  });
}

// Works like MakeChatItemTemplate, with a narrower frame and more parts. The badge and the
// highlight start hidden, so a fresh member row shows neither unread messages nor a selection
// until some code turns them on.
std::shared_ptr<engine::Template> MakeChatMemberTemplate(std::string name) {
  return std::make_shared<engine::Template>(std::move(name), [](engine::SceneObject& root) {
    auto& frame = Tools::AddWidget<engine::ui::Widget>(root, "frame", 10);
    frame.SetDimensions(200, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<ChatMemberItem>();
    item._nameLabel = &Tools::AddWidget<engine::ui::Label>(root, "name", 11);
    item._onlineLabel = &Tools::AddWidget<engine::ui::Label>(root, "online", 11);
    item._avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(root, "avatar", 11);
    item._messagesCountLabel = &Badge(root, "badge", 80, 10);
    engine::SceneObject& highlight = Tools::AddChild(root, "highlight");
    highlight.SetActive(false);
    // The reference is to the scene object rather than to a sprite, so highlighting a row means
    // activating or deactivating this object.
    item._highlightSprite = &highlight;
  });
}

std::shared_ptr<engine::Template> MakeChatsItemTemplate(std::string name) {
  return std::make_shared<engine::Template>(std::move(name), [](engine::SceneObject& root) {
    auto& item = root.AddComponent<ChatsItem>();
    item.nameLabel = &Tools::AddWidget<engine::ui::Label>(root, "name", 11);
    // The marker starts hidden, and the row gets no collider here, unlike message and member rows.
    engine::SceneObject& marker = Tools::AddChild(root, "marker");
    marker.SetActive(false);
    item.marker = &marker;
  });
}

// Instantiates one row per page name under a container and returns the list component. The names
// must be those of the page toggles, because CaptionFor looks up each row's caption by that name.
ChatsTab& BuildChatsList(engine::SceneObject& window, const std::vector<std::string>& pageNames) {
  engine::SceneObject& o = Tools::AddChild(window, "chats");
  o.transform().set_localPosition(engine::Vector3(-370, 150, 0));
  auto& list = o.AddComponent<ChatsTab>();
  engine::SceneObject& container = Tools::AddChild(o, "container");
  list.container = &container;
  list.itemTemplate = MakeChatsItemTemplate("chatsItem");
  float y = 0;
  for (const std::string& name : pageNames) {
    engine::SceneObject* row = engine::Instantiate(*list.itemTemplate, engine::Vector3::zero,
                                                   engine::Quaternion::identity, &container.transform());
    // A failed row is skipped before y is lowered, so the rows that follow close the gap. With all
    // rows made, they sit at y 0, -44, -88 and so on.
    if (row == nullptr) continue;
    row->set_name(name);
    row->transform().set_localPosition(engine::Vector3(0, y, 0));
    if (ChatsItem* item = row->GetComponent<ChatsItem>(); item != nullptr && item->nameLabel)
      item->nameLabel->set_text(Localize::T(CaptionFor(name).key));
    y -= 44;
  }
  return list;
}

// Expects the Table component to be on the table object already, since _grid is looked up and not
// created. BuildChatWindow adds it before it calls the page maker. The page gets its own set of
// templates, shared with no other page.
void SetUpChatPage(MenuChatTab& page, engine::SceneObject& table, engine::SceneObject& membersParent) {
  page._grid = table.GetComponent<engine::ui::Table>();
  page._otherMessageTemplate = MakeChatItemTemplate("otherMessage");
  page._myMessageTemplate = MakeChatItemTemplate("myMessage");
  page._channelMemberTemplate = MakeChatMemberTemplate("member");
  // Members go under the members' scroll view and not under the page's table. The table's name
  // keeps the grids apart: "table0" gives "members_table0".
  engine::SceneObject& members = Tools::AddChild(membersParent, "members_" + table.name());
  page._membersGrid = &members.AddComponent<engine::ui::Grid>();
  page._membersGrid->arrangement = engine::ui::Grid::Arrangement::Vertical;
  // Four units more than the 40-high member frame, which leaves a small gap between rows.
  page._membersGrid->cellHeight = 44;
}

MenuChatTab& AddSquadPage(engine::SceneObject& table) { return table.AddComponent<SquadChatTab>(); }

MenuChatTab& AddClanPage(engine::SceneObject& table) { return table.AddComponent<ClanChatTab>(); }

// Unlike the squad and clan makers, this one sets two more row templates for squad invitations.
// SetUpChatPage later adds the common templates without touching these two.
MenuChatTab& AddFriendsPage(engine::SceneObject& table) {
  auto& page = table.AddComponent<FriendsChatTab>();
  page._acceptSquadInviteTemplate = MakeChatItemTemplate("acceptSquadInvite");
  page._youInvitedInSquadTemplate = MakeChatItemTemplate("youInvitedInSquad");
  return page;
}

ChatNew& BuildChatWindow(engine::SceneObject& parent, ChatWindowLinks links, const ChatWindowSpec& spec) {
  engine::SceneObject& o = Tools::AddChild(parent, "ChatNew");
  o.SetActive(false);  // wakes once every reference is set
  // Above the menu header (depth 100): the open window's page toggles lie under the header's money display.
  constexpr int kWindowDepth = 110;
  auto& panel = o.AddComponent<engine::ui::Panel>();
  panel.set_depth(kWindowDepth);
  auto& window = o.AddComponent<ChatNew>();
  // The links are moved in, so the parameter must not be read after this line. Code below that
  // needs them has to go through window.links.
  window.links = std::move(links);
  Clickable(o, "background", 0, 0, 800, 500, 0);
  // The handle on the window's right edge stays on screen while the window is slid out to the left.
  engine::ui::Widget& handle = Clickable(o, "open", 430, 0, 60, 120, 5);
  window._handle = &handle.gameObject();
  AddNamedCaption(handle);
  // The callback captures the window by reference. The button lives on a child of the window's own
  // object, so the two belong to the same tree.
  handle.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&window, "OpenOrCloseChat", [&window] { window.OpenOrCloseChat(); }));

  auto& animator = o.AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "ChatNew";
  controller->parameters.push_back({"Open", engine::AnimatorControllerParameterType::Bool});
  controller->layers.push_back(SlideLayer());
  animator.set_runtimeAnimatorController(controller);
  window._animator = &animator;

  engine::SceneObject& scroll = Tools::AddChild(o, "scroll");
  // Each scroll view has a panel of its own, one and two steps above the window's. That draws
  // messages over the background and members over messages, while all three stay above the menu
  // header.
  scroll.AddComponent<engine::ui::Panel>().set_depth(kWindowDepth + 1);
  window._scrollView = &scroll.AddComponent<engine::ui::ScrollView>();
  window._scrollView->movement = engine::ui::ScrollView::Movement::Vertical;
  engine::SceneObject& membersScroll = Tools::AddChild(o, "membersScroll");
  membersScroll.AddComponent<engine::ui::Panel>().set_depth(kWindowDepth + 2);
  window._membersScroll = &membersScroll.AddComponent<engine::ui::ScrollView>();
  window._membersScroll->movement = engine::ui::ScrollView::Movement::Vertical;
  window._membersGridWidget = &Tools::AddWidget<engine::ui::Widget>(membersScroll, "membersFrame", 1);

  for (size_t i = 0; i < spec.pages.size(); ++i) {
    // Toggles are 160 apart and 150 wide, which leaves 10 between neighbours: the first three
    // stand at x -300, -140 and 20.
    const float x = -300.0f + 160.0f * static_cast<float>(i);
    engine::ui::Widget& toggleBox = Clickable(o, spec.pages[i].first, x, 220, 150, 40, 5);
    AddNamedCaption(toggleBox);
    auto& toggle = toggleBox.gameObject().AddComponent<engine::ui::Toggle>();
    // All page toggles share one group so that choosing one releases the others, and just the
    // first starts active.
    toggle.group = 77;
    toggle.startsActive = i == 0;
    engine::ui::Label& pageBadge = Badge(toggleBox.gameObject(), "badge", 60, 15);
    window._toggles.emplace_back(&toggle);

    engine::SceneObject& table = Tools::AddChild(scroll, "table" + std::to_string(i));
    table.AddComponent<engine::ui::Table>();
    // The maker may assume that the Table is in place. It decides which page class is used; from
    // here on the page is handled through MenuChatTab alone.
    MenuChatTab& page = spec.pages[i].second(table);
    SetUpChatPage(page, table, membersScroll);
    // The page's unread badge sits on its toggle and not in the page, so it can be seen while
    // another page is open.
    page._messageCountLabel = &pageBadge;
    // _toggles and _chatsTables are filled in the same pass, so index i means the same page in
    // both. Keep the two appends together.
    window._chatsTables.emplace_back(table.GetComponent<engine::ui::Table>());
  }

  std::vector<std::string> pageNames;
  for (const auto& page : spec.pages) pageNames.push_back(page.first);
  BuildChatsList(o, pageNames);

  auto& input = Tools::AddChild(o, "input").AddComponent<engine::ui::Input>();
  input.characterLimit = spec.characterLimit;
  window.InputField = &input;
  engine::ui::Widget& send = Clickable(o, "send", 330, -220, 100, 40, 5);
  AddNamedCaption(send);
  window._sendButton = &send.gameObject().AddComponent<engine::ui::Button>();
  window._sendButton->onClick.Add(engine::ui::Callback(&window, "SendToChat", [&window] { window.SendToChat(); }));
  window._chatLockedLabel = &Tools::AddWidget<engine::ui::Label>(o, "locked", 5);
  window._chatLockedLabel->gameObject().SetActive(false);
  engine::SceneObject& loading = Tools::AddChild(o, "loading");
  loading.SetActive(false);
  window._loadingSprite = &loading;
  // This badge hangs on the window itself, apart from the page badges on the toggles.
  window._unreadedMessagesLabel = &Badge(o, "badge", 380, 230);

  // Nothing that a component reads while waking may be set below this line.
  o.SetActive(true);
  return window;
}

}  // namespace vexel::chat
