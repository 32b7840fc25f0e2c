// The chat object and the service's statics: which backend Init puts there,
// the null backend, and the channel-safe room names.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/assets/Record.h"
#include "game/battle/BattleControllerScript.h"
#include "game/social/chat/ChatInstall.h"
#include "game/social/chat/ChatSettings.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/NullChatManager.h"
#include "game/social/chat/PhotonChatManager.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::chat {
namespace {

class ChatObject : public ::testing::Test {
 protected:
  // The backend, hooks and mode are statics that outlive a test, so each test hands them back at
  // their defaults. This runs before the world member is destroyed.
  void TearDown() override {
    ChatManager::Reset();
    ChatManager::links() = {};
    ChatManager::chatMode = 3;
  }
  engine::testing::World world;
};

TEST_F(ChatObject, InitPutsTheChosenBackendAndKeepsOneOfTheSameKind) {
  // The first scene's chat object registers itself with its editor backend.
  auto& first = world.Spawn("Chat").AddComponent<NullChatManager>();
  // Adding the component was enough: its Awake registered it without any Init.
  EXPECT_EQ(ChatManager::ChatInstance(), &first);
  engine::SceneObject& chatObject = first.gameObject();
  EXPECT_EQ(ChatManager::chatObject(), &chatObject);

  ChatManager::chatMode = 2;
  ChatManager::Init();
  auto* photon = dynamic_cast<PhotonChatManager*>(ChatManager::ChatInstance());
  ASSERT_NE(photon, nullptr);
  // The client serves as a marker: had the second Init built a new backend, that one would have no
  // client from this call.
  photon->JoinChannel(0, std::string("@clan1"));  // starts a client
  // Destruction waits for the end of the frame, so the replaced null backend is gone only after
  // this step.
  world.Step();
  ChatManager::Init();  // again: the same backend and its client stay
  EXPECT_EQ(ChatManager::ChatInstance(), photon);
  EXPECT_NE(photon->client(), nullptr);
  EXPECT_EQ(chatObject.GetComponent<NullChatManager>(), nullptr);  // the old backend is gone

  // Taken while the backend is alive, because the raw pointer cannot be used to ask whether the
  // component still exists.
  engine::Ref<PhotonChatManager> replaced(photon);
  // None of these is a ChatMode value, so each takes the default case. Mode 7 replaces the photon
  // backend; 0 and 1 then find a null backend active and keep it.
  for (int mode : {7, 0, 1}) {
    ChatManager::chatMode = mode;
    ChatManager::Init();
    EXPECT_NE(dynamic_cast<NullChatManager*>(ChatManager::ChatInstance()), nullptr) << mode;
  }
  world.Step();
  EXPECT_FALSE(replaced);  // destroyed with its component
  EXPECT_EQ(ChatManager::VoiceInstance(), ChatManager::ChatInstance());
}

TEST_F(ChatObject, LaterChatObjectsStayIdleAndSmartfoxWithoutItsBackendIsNull) {
  auto& first = world.Spawn("Chat").AddComponent<NullChatManager>();
  world.Spawn("Chat of a later scene").AddComponent<PhotonChatManager>();
  // The second object's Awake found _chatGO set and returned before activating its backend.
  EXPECT_EQ(ChatManager::ChatInstance(), &first);
  engine::LogCapture log;
  // This test installs no hooks, so addSmartfoxBackend is empty and Init has to log the missing
  // hook and fall back.
  ChatManager::chatMode = 3;
  ChatManager::Init();
  EXPECT_NE(dynamic_cast<NullChatManager*>(ChatManager::ChatInstance()), nullptr);
  EXPECT_TRUE(log.Contains("addSmartfoxBackend"));
}

TEST_F(ChatObject, TheNullBackendAnswersWithoutState) {
  auto& null = world.Spawn("Chat").AddComponent<NullChatManager>();
  EXPECT_TRUE(null.CanChatChannel(2));
  EXPECT_TRUE(null.CanChatChannel("sqANY"));
  const auto members = null.GetMembers(2, std::nullopt);
  // The null backend gives a present but empty list, unlike a photon backend without a client,
  // which gives nullopt.
  ASSERT_TRUE(members);
  EXPECT_TRUE(members->empty());
  // Filled beforehand so that the last check shows the failed lookup clearing it.
  std::optional<PrivateChannelData> data = PrivateChannelData{};
  EXPECT_FALSE(null.TryGetPrivateChannelData("1001", data));
  EXPECT_FALSE(data);
}

TEST_F(ChatObject, APhotonBackendWithoutAClientAnswersSafely) {
  auto& photon = world.Spawn("Chat").AddComponent<PhotonChatManager>();
  EXPECT_FALSE(photon.GetMembers(1, std::nullopt));
  // With no client, a list given by the caller comes back unchanged.
  const auto given = photon.GetMembers(1, std::vector<std::string>{"x"});
  EXPECT_EQ(given, (std::vector<std::string>{"x"}));
  EXPECT_FALSE(photon.CanChatChannel(1));
  EXPECT_FALSE(photon.CanChatChannel(""));
  engine::LogCapture log;
  photon.ClearChannelMessages(0);
  EXPECT_TRUE(log.Contains("Channel not founded"));
}

TEST_F(ChatObject, TheInstallFunctionRoutesTheOnlineManagersChatCalls) {
  InstallChatLinks();
  auto& links = online::OnlineManager::links();
  ASSERT_TRUE(links.chatFindFriends);
  ASSERT_TRUE(links.sendChatText);
  // No chat object was spawned, so ChatInstance() is null and the lambda returns without sending.
  links.sendChatText(2, "reset", "reset", "0");  // no chat object: nothing happens
  // With the hooks installed, Init takes the SmartFox branch instead of the missing-hook fallback.
  InitChat(std::nullopt);                          // keeps chatMode
  EXPECT_EQ(ChatManager::chatMode, 3);
  InitChat(5);
  EXPECT_EQ(ChatManager::chatMode, 5);
  EXPECT_NE(dynamic_cast<NullChatManager*>(ChatManager::ChatInstance()), nullptr);
  // TearDown does not cover the online manager's table, so it is emptied here to keep these
  // lambdas out of later tests; the battle's table is treated likewise below.
  links = {};
  // The battle's channel name is the chat service's safe form.
  auto& battle = BattleControllerScript::links();
  ASSERT_TRUE(battle.safeEncodeRoomName);
  // The space is 0x20 and the hyphen 0x2D; letters and the digit pass through.
  EXPECT_EQ(battle.safeEncodeRoomName("R m-1"), "R_20m_2D1");
  battle = {};
}

TEST(ChatSettingsRecord, CarriesTheBuiltInApplicationIdAndAddress) {
  engine::LogCapture log;
  ChatSettings read;
  // Cleared so that the comparison below looks at what Load wrote, not at the member's initial
  // value.
  read.appId.clear();
  ASSERT_TRUE(engine::Records::Load(ChatSettings::kRecord, read));
  EXPECT_EQ(read.appId, ChatSettings().appId);
  EXPECT_EQ(read.address, ChatSettings().address);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(SafeEncodeRoomName, EscapesAllButAsciiLettersAndDigits) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The digits are those of UTF-16 units, not of the UTF-8 input bytes: C3 A9 decodes to 00E9 and
  // gives "_E9". Zhe shows three digits because the width of two is just a minimum.
  const Case cases[] = {
      {"ab 1", "ab_201"},
      {"a-b", "a_2Db"},
      {"\xC3\xA9", "_E9"},                   // é
      {"\xF0\x9F\x98\x80", "_D83DDE00"},     // U+1F600, the surrogate pair D83D DE00
      {"Zz09", "Zz09"},
      {"\xD0\x96", "_416"},                  // Cyrillic Zhe, a letter above ASCII
      {"r\x01", "r_01"},                      // two digits at least
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatManager::SafeEncodeRoomName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vexel::chat
