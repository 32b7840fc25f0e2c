// Capture the flag on three clients of the in-process room (players 0 and 2
// red, player 1 blue): the flags' moves between base, carrier and ground,
// applied alike everywhere, the score of a capture, and the forged or late
// flag messages every client drops.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/AssetHolders.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/FlagScript.h"
#include "game/battle/modes/testing/TeamRoom.h"
#include "game/world/MapItemProps.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::ModeClient;

const Vector3 kRedBase(-20, 0, 0), kBlueBase(20, 0, 0);

// Two flag markers as the map scene places them, their id the team.
void FlagMap(ModeClient& c) {
  int32_t team = 0;
  for (const Vector3& at : {kRedBase, kBlueBase}) {
    auto& marker = c.world.Spawn("Flag " + std::to_string(team));
    marker.set_tag("Flag");
    marker.transform().set_position(at);
    marker.AddComponent<MapItemProps>().id = team++;
  }
}

class FlagRoom : public testing::TeamRoom<CaptureTheFlagController> {
 protected:
  void Start3() {
    Start(3, GameType::captureTheFlag, FlagMap);
    for (size_t i = 0; i < modes.size(); ++i) {
      Use(i);
      ASSERT_TRUE(modes[i]->CheckFlagsLoaded());
      for (const auto& f : modes[i]->flags) {
        f->dropTimeToReturn = 3;
        // The tests make the contacts; characters walking about make none.
        engine::Object::Destroy(f->GetComponent<engine::Collider>());
        engine::Object::Destroy(f->flagTouchGO->GetComponent<engine::Collider>());
      }
    }
    // Apart from each other and from the flags.
    for (int p = 0; p < 3; ++p) Place(p, {static_cast<float>(p * 6 - 6), 0, 10});
    Run(0.5f);
  }
  FlagScript& Flag(size_t client, int32_t team) { return *modes[client]->FlagOf(team); }
  int32_t Id(int p) { return characters[0][static_cast<size_t>(p)]->onlineId; }
  // Player `p` walks to the base of `team`'s flag and touches it on his own client.
  void TouchBase(int p, int32_t team) {
    Place(p, Flag(0, team).transform().position());
    Use(static_cast<size_t>(p));
    Flag(static_cast<size_t>(p), team).OnTriggerEnter(ColliderOf(p));
    Run(0.1f);
  }
  void TouchDropped(int p, int32_t team) {
    Place(p, Flag(static_cast<size_t>(p), team).flag->transform().position());
    Use(static_cast<size_t>(p));
    Flag(static_cast<size_t>(p), team).flagTouchGO->GetComponent<FlagTouchScript>()->OnTriggerEnter(ColliderOf(p));
    Run(0.1f);
  }
  // Every client's copy of `team`'s flag is in `state` with `player` named.
  // (A forger's own copy takes his message, so `except` skips it.)
  void ExpectFlag(int32_t team, FlagState state, int32_t player, const char* step, size_t except = SIZE_MAX) {
    for (size_t i = 0; i < clients.size(); ++i) {
      if (i == except) continue;
      const FlagStateStruct& s = Flag(i, team).flagState;
      EXPECT_EQ(s.state, state) << step << " on client " << i;
      EXPECT_EQ(s.playerCaptured, player) << step << " on client " << i;
    }
  }
  void ExpectScore(int32_t red, int32_t blue, const char* step, size_t except = SIZE_MAX) {
    for (size_t i = 0; i < clients.size(); ++i) {
      if (i == except) continue;
      EXPECT_EQ(clients[i]->bcs->_teamScore[0], red) << step << " on client " << i;
      EXPECT_EQ(clients[i]->bcs->_teamScore[1], blue) << step << " on client " << i;
    }
  }
  // Player `p` dies on every client; his own client lets go of what he
  // carried, as the character's death does.
  void Die(int p) {
    for (auto& mine : characters) {
      mine[static_cast<size_t>(p)]->dead = true;
      mine[static_cast<size_t>(p)]->nextRespawnTime = engine::Time::time() + 60;
    }
    Use(static_cast<size_t>(p));
    PlayerScript& own = *characters[static_cast<size_t>(p)][static_cast<size_t>(p)];
    own.LoseFlag(static_cast<int32_t>(FlagState::dropped));
    Run(0.1f);
  }
  void Revive(int p) {
    for (auto& mine : characters) mine[static_cast<size_t>(p)]->dead = false;
  }
  // A client sends a flag message of its own making.
  void Forge(size_t client, const std::string& name, const engine::ValueArray& args) {
    Use(client);
    clients[client]->bcs->NO->RPC(name, PhotonTargets::All, args);
    Run(0.1f);
  }
};

TEST_F(FlagRoom, TakeCarryDropReturnAndCaptureOnceEverywhere) {
  Start3();
  // Blue takes the red flag at its base and carries it.
  TouchBase(1, 0);
  ExpectFlag(0, FlagState::captured, Id(1), "taken");
  Place(1, {5, 0, -3});
  Run(0.5f);
  for (size_t i = 0; i < clients.size(); ++i)
    EXPECT_LT(Vector3::Distance(Flag(i, 0).flag->transform().position(), characters[i][1]->transform().position()),
              0.01f)
        << "carried on " << i;
  std::vector<Vector3> fell;
  for (size_t i = 0; i < clients.size(); ++i) fell.push_back(characters[i][1]->transform().position());
  // He dies: the flag lies where he fell.
  Die(1);
  ExpectFlag(0, FlagState::dropped, Id(1), "dropped");
  for (size_t i = 0; i < clients.size(); ++i)
    EXPECT_LT(Vector3::Distance(Flag(i, 0).flag->transform().position(), fell[i]), 1.0f) << "lies on " << i;
  // A red team mate touching it sends it home at once.
  TouchDropped(2, 0);
  ExpectFlag(0, FlagState::onBase, Id(2), "returned");
  EXPECT_LT(Vector3::Distance(Flag(0, 0).flag->transform().position(), kRedBase), 0.01f);

  // Red takes the blue flag; blue cannot score while his own flag is away.
  Revive(1);
  TouchBase(0, 1);
  ExpectFlag(1, FlagState::captured, Id(0), "blue taken");
  TouchBase(1, 0);
  ExpectFlag(0, FlagState::captured, Id(1), "red taken again");
  TouchBase(1, 1);
  ExpectFlag(0, FlagState::captured, Id(1), "no capture at an empty base");
  ExpectScore(0, 0, "no capture at an empty base");

  // The red carrier dies; every client's return timer sends the blue flag home.
  Die(0);
  ExpectFlag(1, FlagState::dropped, Id(0), "blue dropped");
  Run(3.5f);
  ExpectFlag(1, FlagState::onBase, 0, "blue back by the timers");
  // A late timer's message after the flag left again changes nothing.
  TouchBase(2, 1);
  Forge(0, "_ChangeFlagState", {Value(1), Value(0), Value(0)});
  ExpectFlag(1, FlagState::captured, Id(2), "late timer ignored");
  // Back to his own base, the red carrier would score, but red's flag is away.
  TouchBase(2, 0);
  ExpectScore(0, 0, "red's flag is away");
  Die(2);
  TouchDropped(1, 1);
  ExpectFlag(1, FlagState::onBase, Id(1), "blue returns his flag");

  // Blue brings the red flag home: one capture everywhere, the red flag back.
  TouchBase(1, 1);
  ExpectScore(0, 1, "captured");
  ExpectFlag(0, FlagState::onBase, Id(1), "red flag home after the capture");
  EXPECT_EQ(clients[1]->bcs->bonusCounters.Get(BonusVariableType::capturedTheFlag), 1);
  // Touching the base again, or resending the score, scores nothing more.
  TouchBase(1, 1);
  Forge(1, "_FlagCaptured", {Value(Id(1)), Value(1), Value(0)});
  ExpectScore(0, 1, "scored once");
}

TEST_F(FlagRoom, ForgedFlagMessagesAreDropped) {
  Start3();
  struct Case {
    const char* what;
    size_t sender;
    std::string name;
    engine::ValueArray args;
  };
  const Case cases[] = {
      {"a take for another client's player", 0, "_ChangeFlagState", {Value(0), Value(1), Value(Id(1))}},
      {"a take of the own team's flag", 0, "_ChangeFlagState", {Value(0), Value(1), Value(Id(0))}},
      {"a return of a flag at home", 2, "_ChangeFlagState", {Value(0), Value(0), Value(0)}},
      {"a drop of a flag nobody carries", 1, "_ChangeFlagState", {Value(0), Value(2), Value(Id(1))}},
      {"a flag of no team", 1, "_ChangeFlagState", {Value(7), Value(1), Value(Id(1))}},
      {"a state out of range", 1, "_ChangeFlagState", {Value(0), Value(5), Value(Id(1))}},
      {"a capture for another client's player", 0, "_FlagCaptured", {Value(Id(1)), Value(1), Value(0)}},
      {"a capture for the wrong team", 1, "_FlagCaptured", {Value(Id(1)), Value(0), Value(1)}},
      {"a capture without a flag brought home", 1, "_FlagCaptured", {Value(Id(1)), Value(1), Value(0)}},
  };
  for (const Case& c : cases) {
    Forge(c.sender, c.name, c.args);
    ExpectFlag(0, FlagState::onBase, 0, c.what, c.sender);
    ExpectFlag(1, FlagState::onBase, 0, c.what, c.sender);
    ExpectScore(0, 0, c.what, c.sender);
    // The forger's own copy is put right again for the next case.
    Use(c.sender);
    for (const auto& f : modes[c.sender]->flags) f->flagState = {f->team, FlagState::onBase, 0, 0};
    clients[c.sender]->bcs->_teamScore.fill(0);
  }
  // A carrier's drop is only his own client's word while his character exists.
  TouchBase(1, 0);
  Forge(0, "_ChangeFlagState", {Value(0), Value(2), Value(Id(1))});
  ExpectFlag(0, FlagState::captured, Id(1), "a drop sent for another's carrier", 0);
  // Once his character is gone, every client reports the drop.
  for (auto& mine : characters) {
    engine::Object::Destroy(&mine[1]->gameObject());
    mine[1] = nullptr;
  }
  Run(0.2f);
  for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(Flag(i, 0).flagState.state, FlagState::dropped) << i;
}

TEST_F(FlagRoom, NoTakeOfAnEmptyTeamsFlag) {
  LocalizeUtils::load("header\ncant_take_flag_no_players;Nobody defends it\n");
  Start(1, GameType::captureTheFlag, FlagMap);
  Use(0);
  ASSERT_TRUE(modes[0]->CheckFlagsLoaded());
  // The only player is red: blue's flag has nobody.
  Flag(0, 1).OnTriggerEnter(ColliderOf(0));
  EXPECT_EQ(Flag(0, 1).flagState.state, FlagState::onBase);
  ASSERT_FALSE(clients[0]->gps->MessagesStrs.empty());
  EXPECT_EQ(clients[0]->gps->MessagesStrs.back().message, "Nobody defends it");
  // Red's own flag cannot be taken by himself either.
  Flag(0, 0).OnTriggerEnter(ColliderOf(0));
  EXPECT_EQ(Flag(0, 0).flagState.state, FlagState::onBase);
}

// What the floating texts and the capture effect showed, client by client.
struct Shown {
  const BattleControllerScript* client;
  Vector3 at;
  engine::ValueArray values;
};
std::vector<Shown> shownTexts, shownEffects;

class TextProbe : public engine::Behaviour {
 public:
  void SetText(const engine::ValueArray& values) {
    shownTexts.push_back({Vexel::BCS.get(), transform().position(), values});
  }
  ENGINE_MESSAGES_INLINE(TextProbe, SetText)
};

class EffectProbe : public engine::Behaviour {
 public:
  void Awake() override { shownEffects.push_back({Vexel::BCS.get(), transform().position(), {}}); }
};

TEST_F(FlagRoom, TheReturnAndTheCaptureAreShownAboveTheFlagAndTheMatch) {
  LocalizeUtils::load("header\nyou_returned_flag;Returned\nflag_has_been_captured;took a flag\nteamName[1];Blue\n");
  shownTexts.clear();
  shownEffects.clear();
  Start3();
  Use(0);
  auto& assets = clients[0]->world.Spawn("assets3").AddComponent<AssetsScript3>();
  Vexel::ASS3 = &assets;
  assets.flagCapturedEffect = std::make_shared<engine::Template>(
      "FlagCaptured", [](engine::SceneObject& root) { root.AddComponent<EffectProbe>(); });
  auto text = std::make_shared<engine::Template>("Points", [](engine::SceneObject& root) { root.AddComponent<TextProbe>(); });
  for (auto& c : clients) c->bcs->pointsText = text;

  // Blue takes the red flag and falls; a red team mate returns it.
  TouchBase(1, 0);
  Place(1, {5, 0, -3});
  Run(0.2f);
  Die(1);
  const Vector3 lay = Flag(2, 0).flag->transform().position();
  TouchDropped(2, 0);
  ASSERT_EQ(shownTexts.size(), 1u) << "only the returner's client shows it";
  EXPECT_EQ(shownTexts[0].client, clients[2]->bcs);
  EXPECT_LT(Vector3::Distance(shownTexts[0].at, lay + Vector3(0, 2, 0)), 0.01f);
  const engine::ValueArray returned{Value(engine::FloatArray{1, 1, 1, 1}), Value(40), Value(0.75f), Value(0.5f),
                                    Value("Returned")};
  EXPECT_EQ(shownTexts[0].values, returned);
  shownTexts.clear();

  // Blue takes it again and brings it home: every client announces it in blue.
  Revive(1);
  TouchBase(1, 0);
  TouchBase(1, 1);
  ExpectScore(0, 1, "captured");
  ASSERT_EQ(shownTexts.size(), clients.size());
  for (size_t i = 0; i < clients.size(); ++i) {
    auto it = std::find_if(shownTexts.begin(), shownTexts.end(),
                           [&](const Shown& s) { return s.client == clients[i]->bcs; });
    ASSERT_NE(it, shownTexts.end()) << i;
    const Shown& s = *it;
    EXPECT_LT(Vector3::Distance(s.at, clients[i]->bcs->transform().position() + Vector3(0, 2, 0)), 0.01f);
    const engine::Color blue = clients[i]->bcs->teamColor[1];
    const engine::ValueArray captured{Value(engine::FloatArray{blue.r, blue.g, blue.b, blue.a}), Value(40), Value(0.75f),
                                      Value(0.5f), Value("Blue took a flag")};
    EXPECT_EQ(s.values, captured) << i;
  }
  // The effect rises over the blue flag on the capturer's client only.
  ASSERT_EQ(shownEffects.size(), 1u);
  EXPECT_EQ(shownEffects[0].client, clients[1]->bcs);
  EXPECT_LT(Vector3::Distance(shownEffects[0].at, kBlueBase + Vector3(0, 2, 0)), 0.01f);
  Vexel::ASS3 = nullptr;
}

TEST(CaptureTheFlagFlags, FlagsOnlyShowInTheirOwnMode) {
  for (GameType type : {GameType::captureTheFlag, GameType::teams, GameType::dominating}) {
    testing::ModeClient c(nullptr);
    c.bcs->gameType = type;
    auto& marker = c.world.Spawn("Flag 0");
    marker.set_tag("Flag");
    FlagScript::Attach(marker, 0);
    c.world.Step(0.02f);
    EXPECT_EQ(marker.activeSelf(), type == GameType::captureTheFlag) << static_cast<int>(type);
  }
}

struct FlagTeams : CaptureTheFlagController {
  using CaptureTheFlagController::DrawTeamByScore;
  using CaptureTheFlagController::FillSpawnLists;
};

TEST(CaptureTheFlagTeams, EntryFavoursTheTeamWithFewerCaptures) {
  // Red 3 captures and blue 1, no green or yellow lists: red 2/6, blue 4/6.
  testing::ModeClient c(nullptr);
  for (const char* tag : {"RespawnRed", "RespawnBlue"}) c.world.Spawn(tag).set_tag(tag);
  auto& mode = c.Mode<FlagTeams>(GameType::captureTheFlag);
  mode.FillSpawnLists();
  c.bcs->_teamScore = {3, 1, 0, 0};
  int red = 0;
  constexpr int kDraws = 3000;
  engine::Random::InitState(7);
  for (int k = 0; k < kDraws; ++k) red += mode.DrawTeamByScore() == 0 ? 1 : 0;
  EXPECT_NEAR(red / double(kDraws), 2.0 / 6, 0.03);
}

}  // namespace
}  // namespace vexel
