// The stored controls layout against records written by hand from the
// format: the key per aspect, both formats, bad records, and the controls it
// moves; the crosshair's colour text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/app/AuxFunc.h"
#include "game/app/ZEval.h"
#include "game/ui/settings/config/ControlsConfig.h"

namespace vexel {
namespace {

using namespace std::string_literals;

// "fire" at (16, -16), alpha 1, scale 2; then "zoom" at (-300, 5), alpha 0.5, scale 1.
const std::string kCurrent = "\xcd\x3b\xaa\xcf"s + "\x04"s + "fire"s + "\x10\x00\xf0\xff"s + "\x00\x00\x80\x3f"s +
                             "\x00\x00\x00\x40"s + "\x04"s + "zoom"s + "\xd4\xfe\x05\x00"s + "\x00\x00\x00\x3f"s +
                             "\x00\x00\x80\x3f"s;

TEST(ControlsConfig, KeysRecordsAndBadRecords) {
  EXPECT_EQ(ControlsConfig::Key(1920, 1080), "controls_1.777778");
  EXPECT_EQ(ControlsConfig::Key(1280, 720), "controls_1.777778");
  EXPECT_EQ(ControlsConfig::Key(2400, 1080), "controls_2.222222");
  EXPECT_EQ(ControlsConfig::Key(2340, 1080), "controls_2.166667");
  EXPECT_EQ(ControlsConfig::Key(1000, 500), "controls_2");

  auto current = ControlsConfig::Decode(kCurrent);
  ASSERT_TRUE(current);
  ASSERT_EQ(current->size(), 2u);
  EXPECT_EQ((*current)[0].name, "fire");
  EXPECT_EQ((*current)[0].x, 16);
  EXPECT_EQ((*current)[0].y, -16);
  EXPECT_EQ((*current)[0].alpha, 1.0f);
  EXPECT_EQ((*current)[0].scale, 2.0f);
  EXPECT_EQ((*current)[1].x, -300);
  EXPECT_EQ((*current)[1].alpha, 0.5f);
  EXPECT_EQ(ControlsConfig::Encode(*current), kCurrent);

  // No header: names and positions only.
  auto older = ControlsConfig::Decode("\x04"s + "fire"s + "\x10\x00\xf0\xff"s);
  ASSERT_TRUE(older);
  ASSERT_EQ(older->size(), 1u);
  EXPECT_EQ((*older)[0].y, -16);
  EXPECT_FALSE((*older)[0].alpha);

  // A name of 200 bytes takes a two-byte length.
  ControlsConfig::Entry longName{std::string(200, 'n'), 1, 2, 1.0f, 1.0f};
  const std::string encoded = ControlsConfig::Encode({longName});
  EXPECT_EQ(encoded.substr(4, 2), "\xc8\x01"s);
  EXPECT_EQ(ControlsConfig::Decode(encoded)->at(0).name, longName.name);

  const std::string bad[] = {kCurrent.substr(0, kCurrent.size() - 1),         // cut in the last scale
                             "\xcd\x3b\xaa\xcf"s + "\x09"s + "fire"s,             // name past the end
                             "\xcd\x3b\xaa\xcf"s + "\xff\xff\xff\xff\xff\x01", // length of six bytes
                             "\xcd\x3b\xaa\xcf"s + "\xff\x7f" + std::string(20000, 'a')};
  for (const std::string& b : bad) EXPECT_FALSE(ControlsConfig::Decode(b)) << b.size();
  std::string many = "\xcd\x3b\xaa\xcf"s;
  for (size_t i = 0; i <= ControlsConfig::kMaxEntries; ++i) many += "\x01"s + "a"s + std::string(12, '\0');
  EXPECT_FALSE(ControlsConfig::Decode(many));
}

TEST(ControlsConfig, ReadMovesTheNamedControlsAndSkipsTheEmptySlots) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("controls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Prefs::Open((dir / "prefs.sqlite").string());
  engine::testing::World world;
  engine::Input::System().SetScreenSize(1920, 1080);
  engine::SceneObject& root = world.Spawn("root");
  auto& fire = engine::ui::Tools::AddWidget<engine::ui::Sprite>(root, "fire");
  auto& zoom = engine::ui::Tools::AddWidget<engine::ui::Sprite>(root, "zoom");
  auto& jump = engine::ui::Tools::AddWidget<engine::ui::Sprite>(root, "jump");
  std::vector<engine::Ref<engine::ui::Sprite>> controls = {&fire, nullptr, &jump, &zoom};
  engine::Prefs::SetString("controls_1.777778", AuxFunc::GetBase64(kCurrent));
  ControlsConfig::Read(controls);
  EXPECT_EQ(fire.transform().localPosition(), engine::Vector3(16, -16, 0));
  EXPECT_EQ(fire.transform().localScale(), engine::Vector3(2, 2, 1));
  // The second record names "zoom" but belongs to the next control, "jump": skipped.
  EXPECT_EQ(jump.transform().localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(zoom.transform().localPosition(), engine::Vector3(0, 0, 0));

  // What the editor writes reads back onto the same list.
  zoom.transform().set_localPosition({-300.7f, 5.9f, 0});
  zoom.set_alpha(0.5f);
  ControlsConfig::Write(std::vector<engine::Ref<engine::ui::Sprite>>{&fire, nullptr, &zoom});
  zoom.transform().set_localPosition({});
  ControlsConfig::Read(std::vector<engine::Ref<engine::ui::Sprite>>{&fire, &zoom});
  EXPECT_EQ(zoom.transform().localPosition(), engine::Vector3(-300, 5, 0));  // truncated toward zero
  EXPECT_FLOAT_EQ(zoom.alpha(), 0.5f);

  // A record that is no base64 or cut short moves nothing and says so.
  engine::LogCapture log;
  for (const std::string& stored : {"%%%"s, AuxFunc::GetBase64(kCurrent.substr(0, 10))}) {
    engine::Prefs::SetString("controls_1.777778", stored);
    fire.transform().set_localPosition({});
    ControlsConfig::Read(controls);
    EXPECT_EQ(fire.transform().localPosition(), engine::Vector3(0, 0, 0));
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad read controls"));
  engine::Prefs::Close();
  std::filesystem::remove_all(dir);
}

TEST(SightMenu, ColourTextBothWays) {
  EXPECT_EQ(SightMenu::ParseColorToString(engine::Color(1, 0.5f, 0, 1)), "1;0.5;0");
  EXPECT_EQ(SightMenu::ParseColorFromString("1;0.5;0"), engine::Color(1, 0.5f, 0, 0));
  const engine::Color odd(0.1234567f, 0.3333333f, 0.9f, 1);
  const engine::Color back = SightMenu::ParseColorFromString(SightMenu::ParseColorToString(odd));
  EXPECT_NEAR(back.r, odd.r, 1e-6f);
  EXPECT_NEAR(back.g, odd.g, 1e-6f);
  EXPECT_EQ(back.a, 0);
  // Only the first three parts count.
  EXPECT_EQ(SightMenu::ParseColorFromString("0;1;0;0.5"), engine::Color(0, 1, 0, 0));
  // Without a profile the fallback is white, said in the log.
  engine::LogCapture log;
  for (const char* bad : {"", "1;2", "a;b;c", "1;;3", "1;2;x"})
    EXPECT_EQ(SightMenu::ParseColorFromString(bad), engine::Color(1, 1, 1, 0)) << bad;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad crosshair colour"));
  EXPECT_EQ(SightMenu::SettingsKeys().size(), 10u);
}

class ControlLists : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("controls-lists-" + std::to_string(::getpid()));
  engine::testing::World world;
  engine::SceneObject* root = nullptr;
  engine::ui::Sprite *a = nullptr, *b = nullptr, *c = nullptr;
  void SetUp() override {
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.sqlite").string());
    engine::Input::System().SetScreenSize(1920, 1080);
    root = &world.Spawn("root");
    a = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(*root, "A");
    b = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(*root, "B");
    c = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(*root, "C");
  }
  void TearDown() override {
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  using List = std::vector<engine::Ref<engine::ui::Sprite>>;
  void Place(engine::ui::Sprite* s, float x, float y) { s->transform().set_localPosition({x, y, 0}); }
};

TEST_F(ControlLists, ListsThatDifferFromTheWrittenOne) {
  Place(a, 10, 11);
  Place(b, 20, 21);
  Place(c, 30, 31);
  ControlsConfig::Write(List{a, b, c});
  for (auto* s : {a, b, c}) Place(s, 0, 0);
  {
    // A, B, C read as A, C: A applied, B's entry found for C and skipped, C untouched.
    engine::LogCapture log;
    ControlsConfig::Read(List{a, c});
    EXPECT_EQ(a->transform().localPosition(), engine::Vector3(10, 11, 0));
    EXPECT_EQ(c->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad name in config [1]B"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Bad read controls"));
  }
  Place(b, 20, 21);
  ControlsConfig::Write(List{a, b});
  Place(c, 5, 5);
  {
    // A, B read as A, B, C: both applied, then the record ends at C.
    engine::LogCapture log;
    Place(b, 0, 0);
    ControlsConfig::Read(List{a, b, c});
    EXPECT_EQ(b->transform().localPosition(), engine::Vector3(20, 21, 0));
    EXPECT_EQ(c->transform().localPosition(), engine::Vector3(5, 5, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad read controls"));
  }
}

TEST_F(ControlLists, PositionsOlderRecordsAndOtherScreens) {
  Place(a, -12.7f, 40000.0f);
  Place(b, 1e9f, -70000.0f);
  a->set_alpha(0.25f);
  ControlsConfig::Write(List{a, nullptr, b});
  const auto entries = ControlsConfig::Decode(*ZEval::DecodeBase64(engine::Prefs::GetString("controls_1.777778", "")));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);  // the empty slot wrote nothing
  EXPECT_EQ((*entries)[0].x, -12);
  EXPECT_EQ((*entries)[0].y, 32767);  // held, not wrapped
  EXPECT_EQ((*entries)[1].x, 32767);
  EXPECT_EQ((*entries)[1].y, -32768);

  // Another aspect ratio finds nothing.
  engine::Input::System().SetScreenSize(2400, 1080);
  Place(a, 1, 1);
  ControlsConfig::Read(List{a});
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(1, 1, 0));

  // An older record moves only: transparency and scale stay.
  engine::Prefs::SetString("controls_2.222222", AuxFunc::GetBase64("\x01"s + "A"s + "\x07\x00\xf9\xff"s));
  a->transform().set_localScale({3, 3, 1});
  ControlsConfig::Read(List{nullptr, a});
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(7, -7, 0));
  EXPECT_EQ(a->transform().localScale(), engine::Vector3(3, 3, 1));
  EXPECT_FLOAT_EQ(a->alpha(), 0.25f);
}

}  // namespace
}  // namespace vexel
