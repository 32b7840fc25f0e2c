// Domination on two clients of the in-process room (player 0 red, player 1
// blue) with one point: the capture's countdown and its colour everywhere, a
// rival's cancel, the master's score tick, the late joiner's catch-up, the
// empty team's end, and the point messages every client drops.
#include <gtest/gtest.h>

#include "game/battle/modes/DominatingController.h"
#include "game/battle/modes/DominatingPointScript.h"
#include "game/battle/modes/testing/TeamRoom.h"
#include "game/world/MapItemProps.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::ModeClient;

const Vector3 kPoint(0, 0, 20);

// One point marker as the map scene places it, and the mode's settings.
void PointMap(ModeClient& c) {
  auto& marker = c.world.Spawn("DominatingPoint 0");
  marker.set_tag("DominatingPoint");
  marker.transform().set_position(kPoint);
  marker.AddComponent<MapItemProps>().id = 0;
  GameTypeConfig row;
  row.gametype = GameType::dominating;
  auto config = std::make_shared<DominatingConfigObj>();
  config->timeToCapture = 5;
  row.config = config;
  c.gps->gameTypeConfig = {row};
  c.bcs->_gameMaxScore = 100;
}

class StarHud : public testing::RecordingHud {
 public:
  std::vector<std::string> stars;
  void ShowStars(int32_t count) override { stars.assign(static_cast<size_t>(count), "star_0"); }
  void ToggleStar(int32_t index, const std::string& sprite) override {
    if (index >= 0 && static_cast<size_t>(index) < stars.size()) stars[static_cast<size_t>(index)] = sprite;
  }
};

class PointRoom : public testing::TeamRoom<DominatingController> {
 protected:
  void SetUp() override {
    LocalizeUtils::load("header\ndomination_wait;wait {0}\ndomination_done;done\n");
    Start(2, GameType::dominating, PointMap);
    for (size_t i = 0; i < clients.size(); ++i) {
      Use(i);
      clients[i]->bcs->set_gameProcess(GameProcess::game);
      modes[i]->hud = &huds[i];
      ASSERT_TRUE(modes[i]->CheckDominatingPointsLoaded());
      huds[i].ShowStars(1);
      // The tests make the contacts; characters walking about make none.
      engine::Object::Destroy(Point(i).GetComponent<engine::Collider>());
    }
    Place(0, {-6, 0, 0});
    Place(1, {6, 0, 0});
    Run(0.3f);
  }
  DominatingPointScript& Point(size_t client) { return *modes[client]->dpss[0]; }
  // Player `p`'s collider stays in the point on client `client` for a physics step.
  void Stay(size_t client, int p) {
    Use(client);
    Point(client).OnTriggerStay(
        *characters[client][static_cast<size_t>(p)]->gameObject().GetComponent<engine::Collider>());
  }
  // Player `p` walks into the point on his own client.
  void Enter(int p) {
    Place(p, kPoint + Vector3(1, 0, 0));
    Run(0.3f);
    Stay(static_cast<size_t>(p), p);
  }
  void ExpectTeam(int32_t team, const char* step) {
    for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(Point(i).teamCaptured(), team) << step << " on client " << i;
  }
  void Forge(size_t client, const engine::ValueArray& args) {
    Use(client);
    clients[client]->bcs->NO->RPC("_ChangeDominatingPointState", PhotonTargets::All, args);
    Run(0.1f);
  }
  StarHud huds[2];
};

TEST_F(PointRoom, CountdownThenTheCapturersColourEverywhere) {
  // Blue holds the point; red stepping in turns it neutral for everybody at once.
  for (size_t i = 0; i < 2; ++i) Point(i).ChangeTeam(1, nullptr);
  Enter(0);
  huds[0].messages.clear();
  Run(0.1f);
  ExpectTeam(-1, "entered");
  // The countdown, one text per frame, then the done line.
  Run(5.3f);
  std::vector<std::pair<std::string, int>> shown;  // text, frames
  for (const auto& m : huds[0].messages) {
    if (shown.empty() || shown.back().first != m.text) shown.push_back({m.text, 0});
    ++shown.back().second;
  }
  const std::vector<std::string> texts = {"wait 5", "wait 4", "wait 3", "wait 2", "wait 1", "wait 0", "done"};
  ASSERT_EQ(shown.size(), texts.size());
  const int frames[] = {25, 50, 50, 50, 50, 25, 1};
  for (size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(shown[k].first, texts[k]);
    EXPECT_NEAR(shown[k].second, frames[k], 2) << texts[k];
  }
  EXPECT_EQ(huds[0].messages.back().seconds, 2);
  EXPECT_EQ(huds[0].messages.back().color, engine::Color(1, 0, 0, 1));
  ExpectTeam(0, "captured");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Point(i).color, clients[i]->bcs->teamColor[0]) << i;
    EXPECT_EQ(huds[i].stars[0], "star_1") << i;
  }
  EXPECT_EQ(clients[0]->bcs->bonusCounters.Get(BonusVariableType::dominating), 1);
  EXPECT_EQ(clients[1]->bcs->bonusCounters.Get(BonusVariableType::dominating), 0);
}

TEST_F(PointRoom, LeavingEarlyLeavesItNeutralARivalCancelsAndBlocksForASecond) {
  Enter(0);
  Run(1);
  Place(0, {-6, 0, 0});
  Run(6);
  ExpectTeam(-1, "left before the capture time");
  // Back in; blue's character enters the point on red's client: cancelled.
  Enter(0);
  Run(1);
  Stay(0, 1);
  EXPECT_FALSE(Point(0)._dominant);
  Run(0.5f);
  Stay(0, 0);
  EXPECT_FALSE(Point(0)._dominant) << "blocked for a second";
  Run(0.6f);
  Stay(0, 0);
  EXPECT_TRUE(Point(0)._dominant) << "a new capture after the second";
  Run(5.5f);
  ExpectTeam(0, "captured after the pause");
}

TEST_F(PointRoom, ACapturerIsAdmittedWithinTwiceTheFarthestEntryWhateverTheReceiversOwnMeasure) {
  // A capture lasts within twice the capturer's entry distance, which reaches
  // past the trigger by a character's size; the master's own last capture
  // began near the centre.
  const int32_t blue = clients[1]->peer().LocalPlayer->ID();
  Use(0);
  Point(0)._dist = 0.5f;
  const struct {
    float x;
    bool inside;
  } cases[] = {{2.8f, true}, {5.2f, true}, {7.9f, true}, {8.5f, false}, {20, false}};
  for (const auto& c : cases) {
    Place(1, kPoint + Vector3(c.x, 0, 0));
    EXPECT_EQ(modes[0]->InsideDominatingPoint(blue, 0), c.inside) << c.x;
  }
}

TEST_F(PointRoom, TheMastersScoreTickNeedsBothTeamsAnEmptyTeamEndsTheMatchAfterAMinute) {
  Enter(0);
  Run(5.5f);
  ExpectTeam(0, "captured");
  for (auto& c : clients) c->bcs->_teamScore.fill(0);
  Use(0);
  modes[0]->dominatingScoreLastTime = engine::Time::time();
  Run(10.1f);
  for (auto& c : clients) {
    EXPECT_EQ(c->bcs->_teamScore[0], 2) << "one point a tick for the held point";
    EXPECT_EQ(c->bcs->_teamScore[1], 0);
  }
  // Blue leaves: no score, and a minute after the start the match ends with blue at 0.
  for (auto& c : clients) c->bcs->playersInTeam[1] = 0;
  Run(10);
  for (auto& c : clients) EXPECT_EQ(c->bcs->_teamScore[0], 2) << "no score with an empty team";
  clients[0]->bcs->_teamScore[1] = 3;
  Run(40);
  EXPECT_EQ(clients[0]->bcs->_teamScore[1], 0);
  EXPECT_EQ(clients[0]->bcs->endedAs, EndGameType::win);
}

TEST_F(PointRoom, ALateJoinerSeesTheColourOnceHisCharacterSpawns) {
  Enter(0);
  Run(5.5f);
  ExpectTeam(0, "captured");
  // Client 1 as one who has just joined: his copy is still neutral.
  Point(1).ChangeTeam(-1, nullptr);
  Use(0);
  modes[0]->PlayerSpawned(*characters[0][1]);
  Run(0.1f);
  EXPECT_EQ(Point(1).teamCaptured(), 0);
  EXPECT_EQ(huds[1].stars[0], "star_1");
}

TEST_F(PointRoom, PointMessagesOfOutsidersAndWrongColoursAreDropped) {
  struct Case {
    const char* what;
    engine::ValueArray args;
    bool inside;
  };
  const Case cases[] = {
      {"a capture from far away", {Value(0), Value(1)}, false},
      {"an unknown point", {Value(9), Value(1)}, true},
      {"a team out of range", {Value(0), Value(3)}, true},
      {"the rival team's colour from inside", {Value(0), Value(0)}, true},
  };
  // Where the copies stand when the message arrives is what counts.
  for (const Case& c : cases) {
    Place(1, c.inside ? kPoint : Vector3(6, 0, 0));
    Forge(1, c.args);
    EXPECT_EQ(Point(0).teamCaptured(), -1) << c.what;
  }
  // From inside, a blue player may turn it neutral or blue.
  Place(1, kPoint);
  Forge(1, {Value(0), Value(1)});
  EXPECT_EQ(Point(0).teamCaptured(), 1);
}

}  // namespace
}  // namespace vexel
