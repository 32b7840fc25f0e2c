// The stages' printing apart from their work: each result record, written by
// hand, prints the lines the stage printed while it worked, in their order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineChat.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/Tour.h"
#include "engine/core/World.h"

namespace vexel {
namespace {

// Compares what the stages' print functions write to standard output with lists of whole lines
// spelled out in the tests. A test fills a result record and passes the print call to Printed,
// which captures the output around it; LinesOf then splits the text, so comparing two vectors pins
// wording, number and order at once. Fields left at their defaults matter as much as those set,
// since a part that did not happen is expected to leave no line. The refusal test differs in that
// it runs the stages themselves, on a bare world.
std::vector<std::string> LinesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Takes a callable without arguments, so a lambda can do more than print: the refusal test also
// checks the stage's result inside it. A failed check in there is written to the captured output
// too, and so turns up among the returned lines.
template <typename Print>
std::vector<std::string> Printed(Print print) {
  // GoogleTest allows one capture of standard output at a time, so the callable must not call
  // Printed itself. The unqualified testing means GoogleTest's namespace only while no included
  // header declares vexel::testing, which would hide it here.
  testing::internal::CaptureStdout();
  print();
  return LinesOf(testing::internal::GetCapturedStdout());
}

// A shooter match played to its end whose battle then did not leave its room.
app::BattleResult PlayedShooter() {
  app::BattleResult r;
  r.mode = "shooter";
  // The name must be one the mode table knows, because the returned pointer is dereferenced at
  // once.
  r.gameType = app::FindBattleMode("shooter")->gameType;
  r.notes = {"tutorial: 01_start reached", "the tutorial played to its end, then the main menu"};
  r.map = "arena";
  r.room = "offline-3";
  // Together with the room, this brings out the full report. The stopped match in the next test
  // has a room but not this flag, and is expected to print its heading and failures without a
  // table.
  r.playedToEnd = true;
  r.bots = 1;
  r.gameSeconds = 61;
  r.frames = 3070;
  r.wallSeconds = 12.3;
  r.suicides = 1;
  // After the name come frags, deaths and assists, and the last flag marks the player's own row.
  // The "you:" line takes its 7, 2 and 1 from that row, as r.you below sets none of them.
  r.table = {{1, "Ada", 7, 2, 1, 0, true}, {2, "Bot Max", 3, 6, 0, 0, false}};
  r.you.shots = 40;
  r.you.hits = 12;
  r.you.reloads = 3;
  r.you.switches = 1;
  r.you.pickups = 2;
  r.modeScore = "frags 7";
  r.winner = "Ada";
  r.outcome = "win";
  r.deltaExp = 120;
  // The report adds the two sums and then shows the parts: 50 for the match and 10 in prize cards
  // print as money +60.
  r.deltaMoney = 50;
  r.prizeMoney = 10;
  r.deltaRating = 3;
  r.reportAnswered = true;
  // Read in the order experience, money, battles, wins: 520, 1060, 2 and 1 in the totals line. The
  // string before them holds the fault when the totals could not be had, as the range record in
  // the next test shows.
  r.totals = {true, "", 520, 1060, 2, 1};
  r.failures = {"the battle did not leave its room"};
  return r;
}

TEST(MainStagePrint, ABattlePrintsItsStepsTableReportAndFailureInOrder) {
  app::BattleOptions options;
  options.seed = 3;
  const std::vector<std::string> expected = {
      "vexel: tutorial: 01_start reached",
      "vexel: the tutorial played to its end, then the main menu",
      "vexel: battle shooter on arena in the offline room offline-3, seed 3, 50 frames per second",
      "vexel: shooter on arena, seed 3, 1 bots: 61 s of game time in 3070 frames, 12.3 s of wall time",
      "vexel: place  name                 frags deaths assists        (1 deaths by no other's hand)",
      "vexel:     1  Ada                      7      2       1        (you)",
      "vexel:     2  Bot Max                  3      6       0      ",
      "vexel: you: frags 7 deaths 2 assists 1 shots 40 hits 12 reloads 3 switches 1 grenades 0 pickups 2",
      "vexel: mode score: frags 7",
      "vexel: winner: Ada",
      "vexel: you: win, experience +120, money +60 (+50 for the match, +10 in prize cards), rating +3, bonuses none",
      "vexel: the back end's totals: experience 520, money 1060, battles 2, wins 1",
      "vexel: the battle did not leave its room"};
  const app::BattleResult result = PlayedShooter();
  EXPECT_EQ(Printed([&] { app::PrintBattle(options, result); }), expected);
}

TEST(MainStagePrint, ABattleStoppedOnTheWayPrintsOnlyWhatCame) {
  struct Case {
    const char* what;
    app::BattleResult result;
    std::vector<std::string> lines;
  };
  app::BattleResult unknown;
  unknown.failures = {"no battle mode \"tag\"; the modes are shooter, teams"};
  app::BattleResult notBegun;
  notBegun.mode = "teams";
  notBegun.map = "arena";
  notBegun.notes = {"the clocks or the frame count are too far on to replay the match"};
  notBegun.failures = {"the teams battle on arena did not begin"};
  // The copy keeps mode and map; the notes are cleared so that the clock note is not expected
  // again.
  app::BattleResult unended = notBegun;
  unended.notes.clear();
  // Any text here counts as a room, so the heading prints with the question mark. The battle that
  // did not begin has an empty room and gets no heading.
  unended.room = "?";
  unended.failures = {"the match did not end within 90 s of game time or 330 s of wall time (95 s of game time played)",
                      "the mission on arena ends only at its exit, which the player did not reach"};
  app::BattleResult range;
  range.mode = "shootingRange";
  range.gameType = app::FindBattleMode("shootingRange")->gameType;
  range.map = "range";
  range.room = "r";
  range.playedToEnd = true;
  range.outcome = "exit";
  range.totals = {true, "the back end has no player 4"};  // not read for the range: not printed
  const std::vector<Case> cases = {
      {"an unknown mode", unknown, {"vexel: no battle mode \"tag\"; the modes are shooter, teams"}},
      {"a battle that did not begin",
       notBegun,
       {"vexel: the clocks or the frame count are too far on to replay the match",
        "vexel: the teams battle on arena did not begin"}},
      {"a match that did not end",
       unended,
       {"vexel: battle teams on arena in the offline room ?, seed 1, 50 frames per second",
        "vexel: the match did not end within 90 s of game time or 330 s of wall time (95 s of game time played)",
        "vexel: the mission on arena ends only at its exit, which the player did not reach"}},
  };
  const app::BattleOptions options;
  for (const Case& c : cases) EXPECT_EQ(Printed([&] { app::PrintBattle(options, c.result); }), c.lines) << c.what;
  const std::vector<std::string> printed = Printed([&] { app::PrintBattle(options, range); });
  // Guards front() and back() against an empty vector and makes sure that they are two different
  // lines.
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed.back(), "vexel: practice on the range sends no match report");
  EXPECT_EQ(printed.front(),
            "vexel: battle shootingRange on range in the offline room r, seed 1, 50 frames per second");
}

TEST(MainStagePrint, OnlineClientsPrintTheServersThenEachClientThenTheAgreement) {
  app::OnlineClientsOptions given;
  given.clients = 3;
  given.battle.mode = "duel";
  given.backendUrl = "http://127.0.0.1:9/";
  app::OnlineClientsResult r;
  // Three clients are asked for but a duel takes two, hence the opening line "2 of the 3 clients
  // play it".
  r.admits = 2;
  r.playing = 2;
  r.roomServer = "127.0.0.1:5055";
  r.chatServer = "127.0.0.1:5056";
  r.spawned = true;
  r.started = {true, true};
  r.storeOpen = true;
  app::OnlineClientEnd first;
  first.pid = 41;
  // The line about stopping names the process id, 41, while the other lines number the client by
  // its place in ends, from 1.
  first.stopped = true;
  first.status = 128;
  first.lines = {"battle duel", "[error] boom"};
  first.resultFault = "no client result in /x/1/result.json";
  first.battles = 1;
  app::OnlineClientEnd second;
  second.pid = 42;
  second.status = 0;
  second.played = true;
  second.battles = 2;
  r.ends = {first, second};
  // Entries pair with ends by index: player 7 goes with the first end's 1 battle, player 8 with
  // the second's 2 battles, which also covers singular and plural.
  r.clients.resize(2);
  r.clients[0].playerId = 7;
  r.clients[1].playerId = 8;
  // Nothing here says that the tables agree, so the closing line has them differ while the scores
  // match.
  r.scoresAgree = true;
  r.keptIn = "/tmp/vexel-online-abc";
  const std::vector<std::string> expected = {"vexel: a duel room admits 2 players: 2 of the 3 clients play it",
                                             "vexel: room server 127.0.0.1:5055 in-process",
                                             "vexel: chat server 127.0.0.1:5056 in-process",
                                             "vexel: 2 clients quick-play duel against http://127.0.0.1:9/",
                                             "vexel: client 41 did not end in time; stopped",
                                             "vexel: [client 1] battle duel",
                                             "vexel: [client 1] [error] boom",
                                             "vexel: no client result in /x/1/result.json",
                                             "vexel: client 1 failed (exit 128)",
                                             "vexel: client 1 is player 7; the back end counts 1 battle of it",
                                             "vexel: client 2 is player 8; the back end counts 2 battles of it",
                                             "vexel: the 2 clients' tables differ, their mode scores agree",
                                             "vexel: the clients' logs are kept in /tmp/vexel-online-abc"};
  EXPECT_EQ(Printed([&] { app::PrintOnlineClients(given, r); }), expected);
}

// The range is offline practice: the clients play it alone, and no agreement is claimed or denied.
TEST(MainStagePrint, OnlineClientsOfTheRangeSayEachPlaysAlone) {
  app::OnlineClientsOptions given;
  given.battle.mode = "shootingRange";
  given.backendUrl = "http://127.0.0.1:9/";
  app::OnlineClientsResult r;
  r.playing = 2;
  r.spawned = true;
  r.started = {true, true};
  r.alone = true;
  r.ends.resize(2);
  // Both count as played, so no failure line is expected for either client.
  r.ends[0].played = r.ends[1].played = true;
  r.clients.resize(2);
  const std::vector<std::string> expected = {
      "vexel: 2 clients play shootingRange against http://127.0.0.1:9/, each alone: it is offline practice, with no "
      "room on the room server",
      "vexel: the 2 clients' tables are their own practice's: none to compare"};
  EXPECT_EQ(Printed([&] { app::PrintOnlineClients(given, r); }), expected);
}

TEST(MainStagePrint, RefusedOnlineClientsAndChatLinesPrintTheirOneLine) {
  engine::World world;
  app::OnlineClientsOptions nine;
  nine.clients = 9;
  app::OnlineClientsOptions three;
  three.clients = 3;
  // Three is within 1 ... 8, so only the chat lines' own rule can refuse this one.
  three.chatLines = true;
  // Both pairs deduce the same type, as the literals decay to const char*; a braced list needs
  // that.
  for (const auto& [options, line] : {std::pair{nine, "vexel: 9 online clients is outside 1 ... 8"},
                                      std::pair{three, "vexel: the chat lines take two online clients, not 3"}}) {
    const std::vector<std::string> printed = Printed([&] { EXPECT_FALSE(app::RunOnlineStage(world, options).ok); });
    EXPECT_EQ(printed, std::vector<std::string>{line});
  }
  const std::vector<std::string> chat = Printed([&] { app::RunChatLinesStage(world, {"", 1}); });
  EXPECT_EQ(chat, std::vector<std::string>{"vexel: chat: the chat line failed at the start"});
}

TEST(MainStagePrint, ChatNotesPrintOneLineEachInOrder) {
  app::ChatLinesResult r;
  // The kind picks the sentence and the two strings fill its gaps. The note on leaving the squad
  // uses neither, so both stay empty.
  r.notes = {{app::ChatNote::covered, "send", "ui/chat/keyboard/"},
             {app::ChatNote::shown, "friend's line", "hello from client 2"},
             {app::ChatNote::squadNotLeftByButton, "", ""},
             {app::ChatNote::failed, "squad", "the squad page"}};
  const std::vector<std::string> expected = {
      "vexel: chat: send is covered by ui/chat/keyboard/",
      "vexel: chat: the friend's line \"hello from client 2\" shows in the chat window",
      "vexel: chat: the squad was not left by its button", "vexel: chat: the squad line failed at the squad page"};
  EXPECT_EQ(Printed([&] { app::PrintChatLines(r); }), expected);
}

// A match's lines stand where the tour played it; an index past its matches prints the text.
TEST(MainStagePrint, TheTourPrintsItsMatchesAmongItsLines) {
  app::TourResult r;
  app::BattleResult teams;
  teams.mode = "teams";
  teams.map = "arena";
  teams.room = "r1";
  teams.failures = {"the team choice did not enter the game"};
  // The options travel with the result because the heading needs their seed and frame rate.
  r.battles = {{app::BattleOptions{}, teams}};
  // The number is an index into battles. -1 prints the text, 0 prints the teams match in its
  // place, and 5 is past the single match, so its text prints as it stands, without an added
  // "vexel: ".
  r.lines = {{"vexel: tour: MainMenu opened by the scene load", -1}, {"", 0}, {"never created: none", 5}};
  const std::vector<std::string> expected = {
      "vexel: tour: MainMenu opened by the scene load",
      "vexel: battle teams on arena in the offline room r1, seed 1, 50 frames per second",
      "vexel: the team choice did not enter the game", "never created: none"};
  EXPECT_EQ(Printed([&] { app::PrintTour(r); }), expected);
}

}  // namespace
}  // namespace vexel
