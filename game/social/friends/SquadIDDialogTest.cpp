// The squad-code dialog: the cleaning of typed text and of the code OK joins,
// as tables, and the dialog joining or refusing.
#include "game/social/friends/SquadIDDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/ui/Input.h"

namespace vexel {
namespace {

TEST(SquadIDDialog, TypingAndTheCodeAreCleanedAsTheyGo) {
  const std::pair<const char*, const char*> typed[] = {
      {"qwertyu", "QWERTYU"},       {"QWERTYUI", "QWERTYU"},  // an eighth character is cut at once
      {"QWE RTY", "QWERTY"},        {"QWE-RTY", "QWE-RTY"},   // a hyphen stays while typing
      {"qw\xF0\x9F\x98\x80" "e", "QWE"},                      // emoji go
      {"ab\ncd\r", "ABCD"},         {"ab12345", "AB12345"},
      {"a\xEF\xB8\x8F" "b", "AB"},                            // a variation selector goes
  };
  for (auto [in, out] : typed) EXPECT_EQ(SquadIDDialog::CleanTyped(in), out) << in;
  const std::pair<const char*, std::optional<std::string>> codes[] = {
      {"QWERTYU", "QWERTYU"}, {"asdfghj", "ASDFGHJ"}, {"QWE-RTY", std::nullopt},
      {"QWE1RTY", std::nullopt}, {"QWERTYUI", std::nullopt}, {"", std::nullopt},
  };
  for (auto [in, code] : codes) EXPECT_EQ(SquadIDDialog::CodeOf(in), code) << in;
}

TEST(SquadIDDialog, OkJoinsASquadOfSevenLettersOrTellsWhyNot) {
  engine::testing::World world;
  engine::SceneObject& o = world.Spawn("dialog_squad_idZR");
  o.SetActive(false);
  SquadIDDialog& d = SquadIDDialog::Fill(o);
  std::vector<std::string> log;
  d.joinSquad = [&](const std::string& code, bool master) { log.push_back("join " + code + (master ? " master" : "")); };
  d.messageBox = [&](const std::string& text) { log.push_back("message " + text); };
  for (const char* input : {"zxcvbnm ", "zxc-vbn"}) {
    o.SetActive(true);
    EXPECT_EQ(d.input->value(), "");  // cleared on every opening
    d.input->set_value(input);
    d.onClickOk();
    EXPECT_FALSE(o.activeSelf());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"join ZXCVBNM", "message ui_nosquaderror"}));
}

}  // namespace
}  // namespace vexel
