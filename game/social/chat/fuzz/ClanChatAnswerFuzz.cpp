// The clan chat pages' reading of a history answer: any text, twice over the
// same rows (as a second pass does). The newest id only rises, every row held
// has a back-end id above none before it, and the rows stay within their bound.
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "game/social/chat/ClanChatLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  using vexel::chat::ClanChatRows;
  const std::string answer(reinterpret_cast<const char*>(data), size);
  ClanChatRows rows;
  vexel::chat::ClanChatRow own;
  own.text = "echo";
  rows.Append(own);
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t before = rows.mid();
    const bool read = rows.ReadResponce(answer);
    if (rows.mid() < before || (!read && rows.mid() != before)) std::abort();
    if (rows.rows().size() > ClanChatRows::kMaxHeld) std::abort();
    int32_t last = 0;
    for (const auto& row : rows.rows()) {
      if (read && (!row.id || *row.id <= last)) std::abort();
      if (row.id) last = *row.id;
    }
  }
  return 0;
}
