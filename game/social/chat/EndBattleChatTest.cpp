// Two players in one room of the room server on 127.0.0.1 talk after a match.
#include "game/social/chat/EndBattleChat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/UITesting.h"
#include "game/data/Clans.h"
#include "game/ui/battle/HUDChat.h"
#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "servers/room/TestWorld.h"

namespace vexel::chat {
namespace {

using engine::Value;

// One client with its own world, chat box and component. DizuvoNetwork is static, so MakeCurrent
// has to come before calls meant for this client.
struct Player : vexel::testing::Client {
  explicit Player(const std::string& name) {
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
    box = &world.Spawn("chat").AddComponent<HUDChat>();
    box->temporaryMessages = false;
    component = &EndBattleChat::PlaceOn(*box);
    // Both callbacks read the members when called, so a test can change nick or clan after
    // construction. A null clan gives lines without a tag.
    component->env.nick = [this] { return nick; };
    component->env.clan = [this] { return clan.get(); };
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  // The box's lines, oldest first.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& p : box->paragraphs()) out.push_back(p->text);
    return out;
  }
  HUDChat* box = nullptr;
  EndBattleChat* component = nullptr;
  std::string nick;
  std::shared_ptr<data::ClanInfo> clan;
};

class EndBattleChatInRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    // The room name carries markup while the nick is plain, so a line that reaches b as "alice:
    // ..." proves that the name was stripped on receipt.
    a = std::make_unique<Player>("al[ff0000]ice[-]");
    b = std::make_unique<Player>("bob");
    a->nick = "alice";
    b->nick = "bob";
    // Joining needs traffic on both sides, so the helpers get a pump that steps both clients even
    // while only one connects.
    auto pump = [this](const std::function<bool()>& done) { return Pump(done); };
    ASSERT_TRUE(vexel::testing::ConnectToLobby(*a, pump));
    ASSERT_TRUE(vexel::testing::ConnectToLobby(*b, pump));
    ASSERT_TRUE(vexel::testing::BothInRoom(*a, *b, "after-match", std::make_shared<RoomOptions>(), pump));
  }
  void TearDown() override {
    a.reset();
    b.reset();
    DizuvoNetwork::Use(nullptr);
  }
  bool Pump(const std::function<bool()>& done) {
    return vexel::testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, 5000);
  }
  // Goes past ChatPlayerMessage and its stripping, so the receiver gets the content exactly as
  // given.
  void Raise(Player& from, const Value& content, uint8_t code = 3) {
    from.MakeCurrent();
    DizuvoNetwork::RaiseEvent(code, content, true, RaiseEventOptions::Default);
  }

  servers::room::testing::EnetWorld server;
  // Declared after server and so destroyed before it; TearDown also resets both while the server
  // still exists.
  std::unique_ptr<Player> a, b;
};

TEST_F(EndBattleChatInRoom, LinesGoToTheOthersUnderTheRoomsNames) {
  b->clan = std::make_shared<data::ClanInfo>();
  b->clan->shortName = "WOLF";
  // ChatPlayerMessage raises its event through the current client, so b must be current or the
  // line would leave under the other player.
  b->MakeCurrent();
  b->box->OnChatPlayerMessage("[00ff00]gg[-] all", true);  // typed into the box's input
  EXPECT_EQ(b->lines(), (std::vector<std::string>{"[WOLF]bob: gg all"}));
  ASSERT_TRUE(Pump([&] { return !a->lines().empty(); }));
  EXPECT_EQ(a->lines(), (std::vector<std::string>{"bob: gg all"}));  // the room's name, no clan tag

  // The keyboard's line, an empty one too; the receiver never shows markup, not even in the sender's name.
  a->MakeCurrent();
  engine::ui::testing::FindByName(a->box->gameObject(), "keyboardButton")->SendMessage("OnClick");  // its button
  // Nothing was entered, so the keyboard ends with an empty text. The frame after it lets the
  // waiting Typing routine resume and send.
  engine::Input::System().SubmitKeyboard();
  a->Frame();
  EXPECT_EQ(a->lines().back(), "alice: ");
  ASSERT_TRUE(Pump([&] { return b->lines().size() == 2; }));
  EXPECT_EQ(b->lines().back(), "alice: ");
  // Raised directly, because a line typed through the component would lose its markup before it
  // left.
  Raise(*a, Value(engine::ValueArray{Value("[b]bold[/b] [url=x]link[/url]"), Value(false)}));
  ASSERT_TRUE(Pump([&] { return b->lines().size() == 3; }));
  EXPECT_EQ(b->lines().back(), "alice: bold link");
}

TEST_F(EndBattleChatInRoom, OtherCodesAndMalformedContentAreIgnored) {
  const std::string longLine(400, 'x');
  struct Case {
    const char* name;
    Value content;
    uint8_t code;
  };
  // Each case fails a single check: the first has valid content under code 4, the others have code
  // 3 and content without a text in first place.
  const std::vector<Case> cases = {
      {"another code", Value(engine::ValueArray{Value("hi"), Value(false)}), 4},
      {"not an array", Value("hi"), 3},
      {"a number first", Value(engine::ValueArray{Value(int32_t{5}), Value(false)}), 3},
      {"an empty array", Value(engine::ValueArray{}), 3},
      {"nothing", Value(), 3},
  };
  for (const Case& c : cases) Raise(*a, c.content, c.code);
  Raise(*a, Value(engine::ValueArray{Value(longLine), Value(false)}));  // the last, so all before have arrived
  ASSERT_TRUE(Pump([&] { return !b->lines().empty(); }));
  // A single line means that none of the five cases reached the box.
  ASSERT_EQ(b->lines().size(), 1u);
  // Name and text are cut separately, so of 400 characters 256 remain after the full "alice: ".
  EXPECT_EQ(b->lines()[0], "alice: " + std::string(256, 'x'));
}

// Only the first element counts: an array of one text is enough, and a missing team flag does no
// harm. A number in first place gives no line.
TEST(EndBattleChatContent, ReadsTheLineOfAnArrayWithATextFirst) {
  EXPECT_EQ(EndBattleChat::ReadLine(Value(engine::ValueArray{Value("a"), Value(true)})), "a");
  EXPECT_EQ(EndBattleChat::ReadLine(Value(engine::StringArray{"b"})), "b");
  EXPECT_EQ(EndBattleChat::ReadLine(Value(engine::StringArray{})), std::nullopt);
  EXPECT_EQ(EndBattleChat::ReadLine(Value(engine::ValueArray{Value(1.5f)})), std::nullopt);
  EXPECT_EQ(EndBattleChat::ReadLine(Value(int32_t{3})), std::nullopt);
}

}  // namespace
}  // namespace vexel::chat
