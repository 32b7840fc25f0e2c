/*
 * Checks the profile object's locale switching, title lookup, message queue and pseudo-random
 * sequence. The locale test works on a small table written to a temporary folder, which the
 * back-end client's packaged-file path points at, and counts localize broadcasts with a component
 * spawned before the first switch. A switch that has to read a file finishes some steps later, so
 * those checks poll the counter before looking at the result. Localize is reached through static
 * members, so the fixture switches back to en_US on teardown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/ProfileTesting.h"

namespace vexel::testing {
namespace {

struct LocalizeCounter : engine::Behaviour {
  int count = 0;
  void OnLocalize() { ++count; }
  ENGINE_MESSAGES_INLINE(LocalizeCounter, OnLocalize)
};

class ProfileLocale : public ProfileFixture {
 protected:
  LocalizeCounter* counter = &world.Spawn("counter").AddComponent<LocalizeCounter>();
  // The process id in the name keeps test processes that run at the same time from deleting each
  // other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexel-locale-" + std::to_string(::getpid()));
  ProfileLocale() {
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, so the table is flushed and
    // closed before a locale switch reads it.
    std::ofstream(dir / "fr_FR.txt") << "key;fr_FR\nui_probe;Bonjour\n";
    ss->streamingAssetsPath = dir.string();
  }
  ~ProfileLocale() override {
    std::filesystem::remove_all(dir);
    gps->SetLocale("en_US");
  }
};

TEST_F(ProfileLocale, BuiltInTablesAndTheFallbackRecordTheRequestedLanguage) {
  gps->SetLocale(GameParamsScript::LocaleEnum::ru_RU);
  EXPECT_EQ(gps->localeName(), "ru_RU");
  EXPECT_EQ(gps->minCopyright, 7);
  EXPECT_EQ(counter->count, 1);
  gps->SetLocale("ru_RU");  // the same again: nothing
  EXPECT_EQ(counter->count, 1);

  // Not built in: the platform's language is read from the packaged folder,
  // and the profile records the language that was asked for.
  ProfileUi::hooks().platformLocale = [] { return std::string("fr_FR"); };
  gps->SetLocale("pt_PT");
  ASSERT_TRUE(RunUntil([&] { return counter->count == 2; }, 200));
  EXPECT_EQ(gps->localeName(), "pt_PT");
  EXPECT_EQ(gps->locale(), GameParamsScript::LocaleEnum::pt_PT);
  EXPECT_EQ(gps->minCopyright, 7);  // from the requested language
  EXPECT_EQ(Localize::T("ui_probe"), "Bonjour");
  gps->SetLocale("pt_PT");  // recorded: asking again does nothing
  StepFor(0.1);
  EXPECT_EQ(counter->count, 2);

  // Unreadable, or a name that is no file name: old tables, still broadcast.
  for (const char* platform : {"de_DE", "../fr_FR"}) {
    ProfileUi::hooks().platformLocale = [platform] { return std::string(platform); };
    const int before = counter->count;
    // A failed load leaves pt_PT recorded, so the second round's zh_CN is again a real change and
    // not a skipped repeat.
    gps->SetLocale("zh_CN");
    ASSERT_TRUE(RunUntil([&] { return counter->count == before + 1; }, 200)) << platform;
    EXPECT_EQ(gps->localeName(), "pt_PT") << platform;
  }
}

TEST_F(ProfileLocale, TitlesMessagesAndTheRoomSequence) {
  const auto keep = Localize::profileItem;
  Localize::profileItem = std::vector<std::string>(30, "t");
  (*Localize::profileItem)[3] = "Sniper";
  (*Localize::profileItem)[is->DefaultTitulId] = "Level {0}";
  EXPECT_EQ(gps->GetTitul(3, 9), "Sniper");
  EXPECT_EQ(gps->GetTitul(is->DefaultTitulId, 9), "Level 9");
  // Index 99 lies past the 30 titles, so the default title's pattern is filled with the level, 4.
  EXPECT_EQ(gps->GetTitul(99, 4), "Level 4");
  Localize::profileItem = keep;

  const engine::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
  gps->printMessage("a", red);
  gps->printMessage("a", red);
  EXPECT_EQ(gps->MessagesStrs.size(), 1u);
  // The repeat above was dropped because its twin still had display time left; after 7.1 seconds
  // those 7 are over and the same text is queued again.
  StepFor(7.1);
  gps->printMessage("a", red);
  EXPECT_EQ(gps->MessagesStrs.size(), 2u);
  gps->printMessage("w", white);
  EXPECT_NEAR(gps->MessagesStrs.back().time - engine::Time::realtimeSinceStartup(), 7.0f, 0.01f);
  for (int i = 0; i < 20; ++i) gps->printMessage("m" + std::to_string(i), red);
  ASSERT_EQ(gps->MessagesStrs.size(), 16u);
  // Three earlier entries and 20 new ones make 23; the cap of 16 drops the oldest seven, which are
  // those three and m0 to m3.
  EXPECT_EQ(gps->MessagesStrs.front().message, "m4");
  gps->ClearMessages();
  EXPECT_TRUE(gps->MessagesStrs.empty());

  EXPECT_FLOAT_EQ(gps->GetPseudoRandValue(), 0.31f);  // seed 33231
  // 33231 * 45 + 24 is 1495419, which leaves 53627 modulo 65536, so the last two digits give 0.27.
  EXPECT_FLOAT_EQ(gps->GetPseudoRandValue(), static_cast<float>((33231u * 45 + 24) % 65536 % 100) / 100.0f);
}

// Letters 4 and 5 of the current map's room name seed the sequence, once.
TEST_F(ProfileLocale, TheRoomNameSeedsTheSequence) {
  auto& root = world.Spawn("app root").AddComponent<ObjectsHolderScript>();
  root.tempMap.emplace().roomName = "ab12Bcxyz";
  const unsigned seed = static_cast<unsigned>(ServerScript::DecodeServerCode("Bc")) & 0xffffu;
  ASSERT_NE(seed % 100, 31u);  // differs from the seed without a room
  EXPECT_FLOAT_EQ(gps->GetPseudoRandValue(), static_cast<float>(seed % 100) / 100.0f);
  root.tempMap->roomName = "zzzzzzzz";
  EXPECT_FLOAT_EQ(gps->GetPseudoRandValue(), static_cast<float>((seed * 45 + 24) % 65536 % 100) / 100.0f);
}

}  // namespace
}  // namespace vexel::testing
