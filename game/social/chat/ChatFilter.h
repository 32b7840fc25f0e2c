#pragma once
// The chat filter every chat page shares (ChatNew::ChatFilter): masks links and
// bad words in a line, and drops a line that repeats its sender's recent lines
// or follows them too fast. Texts are worked on as UTF-16 units.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/social/chat/ChatLine.h"

namespace vexel::chat {

class ChatItem;

class ChatFilter {
 public:
  using Table = std::map<int32_t, std::vector<std::u16string>>;

  ChatFilter();

  void SetSendingDelay(float seconds) { _sendingDelay = seconds; }
  float sendingDelay() const { return _sendingDelay; }

  // `v` itself when nothing was masked, else the masked text (valid until the
  // next call).
  const std::string& textFilter(const std::string& v);
  // The built-in words, then the locale's "badword" list; words shorter than
  // three units are left out.
  Table BuildBadWordsHash() const;
  static size_t firstSpace(const std::u16string& text, size_t start);
  static int32_t Key(char16_t first, char16_t third) {
    return static_cast<int32_t>(first) + 1024 * static_cast<int32_t>(third);
  }

  // False when `n` is to be dropped; otherwise masks its text in place. `rows`
  // is any sequence of rows (ChatItem pointers or references), read in order.
  template <class Rows>
  bool PreFilter(ChatLine& n, const Rows& rows) {
    Gap gap;
    for (const auto& row : rows) Count(n, LineOf(row), gap);
    return Decide(n, gap);
  }

 private:
  struct Gap {
    int count = 0;
    float last = std::numeric_limits<float>::lowest();
  };
  static const ChatLine* LineOf(const ChatItem* row);
  static const ChatLine* LineOf(const ChatItem& row) { return LineOf(&row); }
  template <class Ref>
    requires requires(const Ref& r) { r.get(); }
  static const ChatLine* LineOf(const Ref& row) {  // engine::Ref<ChatItem> and the like
    return LineOf(row.get());
  }
  template <class K, class V>
  static const ChatLine* LineOf(const std::pair<K, V>& entry) {  // the values of a map
    return LineOf(entry.second);
  }
  void Count(const ChatLine& n, const ChatLine* m, Gap& gap) const;
  bool Decide(ChatLine& n, const Gap& gap);

  std::vector<std::string> _badwords{"dick", "sex", "fuck"};
  std::u16string _filtered;
  std::string _filteredText;
  std::optional<Table> _badWordsFilter;
  float _sendingDelay = 5.0f;
};

}  // namespace vexel::chat
