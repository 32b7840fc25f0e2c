/*
 * Checks that a message broadcast by method name reaches the components that handle it, and that
 * localised widgets take their content from the loaded table, both at the start and after a
 * language change. The receivers record their calls so that counts and arguments can be compared.
 * The localisation tests share a fixture with a small table; they build widgets, step a frame and
 * then read what the widgets show.
 */
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/PlexLocalize.h"

namespace vexel {
namespace {

// Receivers as the screens declare them: with an argument and without.
struct NameReceiver : engine::Behaviour {
  // Keeps each argument as it arrived, so the test can check the number of calls and the type of
  // the value.
  std::vector<engine::Value> names;
  int plain = 0;
  void UpdateName(const engine::Value& v) { names.push_back(v); }
  void ItemsCubesUpdate() { ++plain; }
  // Lists the methods under the names that broadcasts use.
  ENGINE_MESSAGES_INLINE(NameReceiver, UpdateName, ItemsCubesUpdate)
};

// Handles only one of the two messages, so the UpdateName broadcast also meets a component without
// a matching method.
struct CubesReceiver : engine::Behaviour {
  int calls = 0;
  void ItemsCubesUpdate() { ++calls; }
  ENGINE_MESSAGES_INLINE(CubesReceiver, ItemsCubesUpdate)
};

TEST(Broadcasts, ReachEveryActiveObjectOnceWithTheirArgument) {
  engine::testing::World world;
  auto& o = world.Spawn("menu");
  auto& first = o.AddComponent<NameReceiver>();
  // Both receivers sit on one object: each must be called once, not once for every component
  // beside it.
  auto& second = o.AddComponent<CubesReceiver>();
  auto& hidden = world.Spawn("hidden").AddComponent<CubesReceiver>();
  // An inactive object is passed over, so this count must stay at 0.
  hidden.gameObject().SetActive(false);

  Vexel::SendMonoMessage("UpdateName", {engine::Value(std::string("Nick"))});
  ASSERT_EQ(first.names.size(), 1u);
  EXPECT_EQ(first.names[0].GetOr(std::string_view("")), "Nick");  // the element, not an array

  Vexel::SendMonoMessage("ItemsCubesUpdate");
  EXPECT_EQ(first.plain, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(hidden.calls, 0);

  // Nobody handles the next message. That must leave the counts alone and log no error under its
  // name.
  engine::LogCapture log;
  Vexel::SendMonoMessage("EventUpdatePlayerMoney");
  EXPECT_EQ(first.names.size(), 1u);
  EXPECT_EQ(first.plain, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "EventUpdatePlayerMoney"));
}

class Localised : public ::testing::Test {
 protected:
  // The table is a line "lang" followed by one key;text pair per line.
  Localised() { LocalizeUtils::load("lang\nui_play;Play\nui_nick;Your name\nicon_key;star\n"); }
  // The loaded table is shared state outside the fixture, so it is reset to keep these
  // translations out of later tests.
  ~Localised() override { Localize::Reset(); }

  engine::SceneObject& root() { return f.root(); }
  testing::FrameWorld f;
};

// One component serves three kinds of target: a plain label, the placeholder of an input field,
// and a sprite, for which the translation is a sprite name.
TEST_F(Localised, LabelsPlaceholdersAndSpritesFollowTheLanguage) {
  using engine::ui::Tools;
  auto& label = Tools::AddWidget<engine::ui::Label>(root(), "play_label");
  label.set_text("ui_play");
  label.gameObject().AddComponent<PlexLocalize>();  // no key: its own text is the key

  auto& field = Tools::AddChild(root(), "nick_input");
  auto& input = field.AddComponent<engine::ui::Input>();
  auto& placeholder = Tools::AddWidget<engine::ui::Label>(field, "placeholder");
  // Makes the label the input's own, so its translation must also become the input's default text.
  input.label = &placeholder;
  placeholder.gameObject().AddComponent<PlexLocalize>().key = "ui_nick";

  auto atlas = std::make_shared<engine::ui::Atlas>();
  engine::ui::SpriteData star;
  star.name = "star";
  star.width = 48;
  star.height = 30;
  atlas->AddSprite(star);
  auto& sprite = Tools::AddWidget<engine::ui::Sprite>(root(), "icon");
  sprite.set_atlas(atlas);
  // Deliberately unlike the star's 48 by 30, so the checks below show that the sprite takes its
  // size from the atlas entry.
  sprite.SetDimensions(10, 10);
  sprite.gameObject().AddComponent<PlexLocalize>().key = "icon_key";
  f.world.Step();

  EXPECT_EQ(label.text(), "Play");
  // The first text has been saved as the key. Without that, the language change would look up
  // "Play" instead of "ui_play".
  EXPECT_EQ(label.gameObject().GetComponent<PlexLocalize>()->key, "ui_play");
  EXPECT_EQ(input.defaultText, "Your name");
  EXPECT_EQ(placeholder.text(), "Your name");
  EXPECT_EQ(sprite.spriteName(), "star");
  EXPECT_EQ(sprite.width(), 48);
  EXPECT_EQ(sprite.height(), 30);

  // A language change: the broadcast refreshes all three.
  LocalizeUtils::load("lang\nui_play;Spielen\nui_nick;Dein Name\nicon_key;moon\n");
  engine::ui::SpriteData moon;
  moon.name = "moon";
  moon.width = 20;
  moon.height = 64;
  // The new sprite must be in the atlas before the broadcast, since the refresh reads its size of
  // 20 by 64 from there.
  atlas->AddSprite(moon);
  Vexel::SendMonoMessage("OnLocalize");
  EXPECT_EQ(label.text(), "Spielen");
  EXPECT_EQ(placeholder.text(), "Dein Name");
  EXPECT_EQ(sprite.spriteName(), "moon");
  EXPECT_EQ(sprite.height(), 64);
}

// A missing translation is shown as the key itself, and a label with neither text nor key stays
// empty.
TEST_F(Localised, AKeyWithoutTranslationShowsTheKey) {
  auto& label = engine::ui::Tools::AddWidget<engine::ui::Label>(root(), "l");
  label.gameObject().AddComponent<PlexLocalize>().key = "ui_untranslated";
  f.world.Step();
  EXPECT_EQ(label.text(), "ui_untranslated");
  // An empty label and no key: nothing to show.
  auto& empty = engine::ui::Tools::AddWidget<engine::ui::Label>(root(), "e");
  empty.set_text("");
  empty.gameObject().AddComponent<PlexLocalize>();
  f.world.Step();
  EXPECT_EQ(empty.text(), "");
}

}  // namespace
}  // namespace vexel
