#pragma once
// The news feed of the main menu: fetched when the home screen starts, an
// attention mark while it holds news newer than the player last saw, and the
// news tab "NEWS_ZR" listing the items (title, picture, link).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine::ui {
class Table;
}

namespace vexel {

// One element of the news answer.
struct NewsEntry {
  std::string dt;
  std::optional<std::string> img;
  int type = 0;  // 0 normal, else big
  std::string title;
  std::string url;
};

class NewsDialog : public engine::Behaviour {
 public:
  static constexpr std::string_view PREFS_KEY = "news_dialog:dt";
  static constexpr std::string_view kTab = "NEWS_ZR";
  static constexpr size_t kMaxItems = 100;

  std::shared_ptr<engine::Template> normalTemplate, bigTemplate;
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::ui::Table> grid;
  std::optional<std::string> rederdt;

  static std::optional<std::string> _lastdt;
  static std::vector<NewsEntry> ans;

  // Asks the back end for the feed (request 1501).
  static void Preload();
  static void onNewsCb(const std::vector<NewsEntry>& answer);
  // The elements of an answer text; non-objects and bad fields are skipped.
  static std::vector<NewsEntry> ReadAnswer(std::string_view text);
  // "yyyy-MM-dd HH:mm:ss" (or "yyyy-MM-ddTHH:mm:ss", or a date alone) as
  // seconds from 0001-01-01; none when it is not such a date.
  static std::optional<int64_t> ParseDate(std::string_view text);
  // Fills the news tab's object.
  static NewsDialog& Fill(engine::SceneObject& tab);
  // Forgets the answer (tests).
  static void Reset();

  void OnEnable() override;
  void Invalidate();
  const std::vector<engine::Ref<engine::SceneObject>>& rows() const { return rows_; }

 private:
  std::vector<engine::Ref<engine::SceneObject>> rows_;
};

}  // namespace vexel
