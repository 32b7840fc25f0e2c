/*
 * Masks a line by walking two UTF-16 copies side by side: the lower-cased one finds the words, the
 * typed one supplies the output, so an offset must mean the same place in both. For repeats and
 * speed, the header's PreFilter feeds the logged rows to Count, which gathers hits in a Gap, and
 * Decide then drops the line or masks it.
 */
#include "game/social/chat/ChatFilter.h"

#include <unicode/uchar.h>

#include "engine/value/Value.h"
#include "engine/base/Utf.h"
#include "game/app/Localize.h"
#include "game/app/VexelAnalytics.h"
#include "game/social/chat/ChatItem.h"

namespace vexel::chat {

namespace {

// Each unit on its own, so the lower text keeps the typed text's positions
// (a whole-text mapping can change the length, as U+0130 does).
std::u16string LowerUnits(const std::u16string& v) {
  std::u16string lower(v);
  for (char16_t& c : lower) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const UChar32 l = u_tolower(c);
    if (l >= 0 && l <= 0xFFFF) c = static_cast<char16_t>(l);
  }
  return lower;
}

}  // namespace

ChatFilter::ChatFilter() = default;

ChatFilter::Table ChatFilter::BuildBadWordsHash() const {
  Table table;
  auto add = [&table](const std::string& word) {
    std::u16string w = engine::Utf8ToUtf16(word);
    if (w.size() < 3) return;  // never looked up
    // Words with the same first and third unit share an entry, as "crap" and "crab" do, so a key
    // match still needs the whole word compared.
    table[Key(w[0], w[2])].push_back(std::move(w));
  };
  for (const std::string& w : _badwords) add(w);
  if (const std::vector<std::string>* locale = Localize::TT("badword"))
    for (const std::string& w : *locale) add(w);
  return table;
}

size_t ChatFilter::firstSpace(const std::u16string& text, size_t start) {
  const size_t at = text.find(u' ', start);
  return at == std::u16string::npos ? text.size() : at;
}

const std::string& ChatFilter::textFilter(const std::string& text) {
  _filtered.clear();
  // Built at the first call and then kept: a locale list that changes later does not reach this
  // instance.
  if (!_badWordsFilter) _badWordsFilter = BuildBadWordsHash();
  const std::u16string v = engine::Utf8ToUtf16(text);
  const std::u16string lower = LowerUnits(v);
  // End of the typed text already written to _filtered. It stays 0 until something is masked,
  // which the return below relies on.
  size_t copied = 0;
  size_t index = 0;
  while (index < v.size()) {
    const char16_t c = lower[index];
    if (c == u' ') {
      ++index;
      continue;
    }
    const size_t end = firstSpace(lower, index);
    const size_t length = end - index;
    if (c == u'h') {
      const bool link = length > 4 && v[index + 1] == u't' && v[index + 3] == u'p' &&
                        (v[index + 4] == u':' || (length > 5 && v[index + 5] == u':'));
      if (link) {
        _filtered.append(v, copied, index - copied).append(u"####");
        // A link becomes four signs whatever its length, while a bad word keeps its own length.
        copied = end;
      }
    } else if (length >= 3) {
      auto found = _badWordsFilter->find(Key(c, lower[index + 2]));
      if (found != _badWordsFilter->end()) {
        const std::u16string_view word(lower.data() + index, length);
        for (const std::u16string& entry : found->second) {
          if (word != entry) continue;
          _filtered.append(v, copied, index - copied).append(entry.size(), u'#');
          copied = index + entry.size();
          break;
        }
      }
    }
    index = end + 1;
  }
  if (copied == 0) return text;
  if (copied < v.size()) _filtered.append(v, copied);
  _filteredText = engine::Utf16ToUtf8(_filtered);
  return _filteredText;
}

const ChatLine* ChatFilter::LineOf(const ChatItem* row) { return row ? &row->message : nullptr; }

void ChatFilter::Count(const ChatLine& n, const ChatLine* m, Gap& gap) const {
  if (m == nullptr || m->senderId != n.senderId) return;
  const bool recent = n.time - m->time < 30;
  // The gap is measured between logged rows of this sender, not up to the new line, so rows must
  // come oldest first. The lowest float as the starting value keeps the first row from counting as
  // fast.
  if (recent && static_cast<float>(m->time) - gap.last < _sendingDelay) ++gap.count;
  if (recent && m->text == n.text) ++gap.count;
  gap.last = static_cast<float>(m->time);
}

bool ChatFilter::Decide(ChatLine& n, const Gap& gap) {
  // One hit is tolerated. Rows "a" at 10 and "b" at 12 and a new "b" at 14 give one fast gap and
  // one repeat, so the line is dropped.
  if (gap.count > 1) {
    OnlyDebug::Log(engine::Value("chatFilter: repeat " + n.text));
    return false;
  }
  const std::string& masked = textFilter(n.text);
  if (&masked != &n.text) n.text = masked;
  return true;
}

}  // namespace vexel::chat
