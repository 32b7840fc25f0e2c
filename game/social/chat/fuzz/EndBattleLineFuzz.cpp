// libFuzzer target for the reader of room event 3's content as another
// player's bytes reach it: one framed value, then the line read from it.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "game/social/chat/EndBattleChat.h"
#include "sdk/realtime/wire/ValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  using namespace sdk::realtime;
  StreamBuffer in(std::span<const uint8_t>(data, size));
  ValueReader reader(TypeRegistry::Global());
  if (std::optional<engine::Value> v = reader.Read(in)) vexel::chat::EndBattleChat::ReadLine(*v);
  return 0;
}
