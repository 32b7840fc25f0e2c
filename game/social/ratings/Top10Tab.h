#pragma once
// A player top list of the career screen: asks the back end for one ranking
// by its mode each time it is shown, and lists up to 300 players by value
// with place, name, title and avatar; the player's own row is marked and a
// click opens a player's profile.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine::ui {
class Grid;
class ScrollView;
}  // namespace engine::ui

namespace vexel {

class Top10Tab : public engine::Behaviour {
 public:
  struct Top10Record {
    int serverId = 0;
    std::string name;
    int level = 0;
    int exp = 0;  // the ranking value
    int kills = 0;
    std::string profileCustom;  // avatar and title id, separated by ";"
  };
  // What a Top10 answer holds for the list.
  struct Answer {
    std::vector<Top10Record> items;
    int place = 0;
  };
  static constexpr std::string_view HIGHLIGHT_SPRITE_NAME = "button_006";
  static constexpr size_t kMaxRows = 300;
  static constexpr size_t kMaxAnswerBytes = 4 << 20;
  static constexpr size_t kMaxElements = 5000;
  static const std::array<std::string, 3> modes;

  engine::Ref<engine::ui::ScrollView> container;
  std::shared_ptr<engine::Template> itemTemplate;  // a Top10Item and a button
  std::string mode = "xp";
  std::optional<std::vector<Top10Record>> items;
  int _place = 0;

  // Reads the answer for the player `ownId`; nullopt (logged) when it is no
  // JSON object with a "data" array. Names lose their square brackets.
  static std::optional<Answer> ReadAnswer(const nlohmann::json& answer, int ownId);

  void OnEnable() override;
  virtual void onCustomData(const nlohmann::json& /*answer*/) {}
  virtual void Invalidate();
  // The answer to Top10 as text.
  void OnAnswer(const std::string& text);

 protected:
  engine::ui::Grid* grid();
  int OwnId() const;

 private:
  void OpenProfile(int serverId);
  engine::Ref<engine::ui::Grid> _grid;
};

}  // namespace vexel
