// The chat filter on typical chat lines, beside a plain copy of the same lines:
// the ratio of the two is what masking costs over moving the text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/social/chat/ChatFilter.h"

namespace {

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "gg", "go go go", "who wants to squad up for the next match", "nice shot man",
      "check http://example.com/free-gold now", "lol that was close", "wait for me at the base",
      "FUCK this lag", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xB2\xD1\x81\xD0\xB5\xD0\xBC",
      "anyone selling the red skin? ping me in the market", "ok", "sex dick fuck words are masked",
  };
  return lines;
}

void TextFilterChatLines(benchmark::State& state) {
  vexel::chat::ChatFilter filter;
  int64_t bytes = 0;
  for (auto _ : state)
    for (const std::string& line : Lines()) {
      benchmark::DoNotOptimize(filter.textFilter(line).size());
      bytes += static_cast<int64_t>(line.size());
    }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(TextFilterChatLines);

void PlainCopyChatLines(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state)
    for (const std::string& line : Lines()) {
      std::string copy = line;
      benchmark::DoNotOptimize(copy.data());
      bytes += static_cast<int64_t>(line.size());
    }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(PlainCopyChatLines);

}  // namespace
