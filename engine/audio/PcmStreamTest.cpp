#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PcmStream.h"

namespace engine {
namespace {

// Left and right samples of a frame: a pattern that never repeats within a
// track's first million frames and differs between the channels.
int16_t Sample(uint64_t frame, int channel) {
  const uint64_t v = (frame * 2654435761u + static_cast<uint64_t>(channel) * 40503u) >> 7;
  return static_cast<int16_t>(static_cast<int32_t>(v % 60000) - 30000);
}

// A stereo 16-bit file made as it is read, so that no copy of the track exists;
// it counts how far it was read.
class MadeTrack final : public SoundReader {
 public:
  MadeTrack(uint64_t frames, int rate, uint64_t* bytesRead) : frames_(frames), bytesRead_(bytesRead) {
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    const uint8_t h[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                           ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0,   0,   0,   0,   0,   0,
                           0,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    std::memcpy(header_, h, sizeof h);
    Put32(4, 36 + data);
    Put32(24, static_cast<uint32_t>(rate));
    Put32(28, static_cast<uint32_t>(rate * 4));
    Put32(40, data);
  }
  int64_t Read(uint8_t* out, size_t size) override {
    size_t n = 0;
    for (; n < size && at_ < 44 + frames_ * 4; ++n, ++at_) {
      if (at_ < 44) {
        out[n] = header_[at_];
        continue;
      }
      const uint64_t byte = at_ - 44;
      const auto s = static_cast<uint16_t>(Sample(byte / 4, static_cast<int>(byte / 2 % 2)));
      out[n] = static_cast<uint8_t>(byte % 2 ? s >> 8 : s);
    }
    *bytesRead_ = std::max(*bytesRead_, at_);
    return static_cast<int64_t>(n);
  }

 private:
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }
  uint8_t header_[44];
  uint64_t frames_, at_ = 0;
  uint64_t* bytesRead_;
};

std::shared_ptr<const SoundStreamSource> Track(uint64_t frames, int rate, uint64_t* bytesRead) {
  return SoundStreamSource::Of([=] { return std::make_unique<MadeTrack>(frames, rate, bytesRead); });
}

MixVoice Voice(std::shared_ptr<PcmStream> stream) {
  MixVoice v;
  v.id = 1;
  v.stream = std::move(stream);
  return v;
}

constexpr int kRate = 44100;
constexpr size_t kBlock = 1024;

// Three minutes mixed block by block, the main thread's fill between blocks:
// every frame comes out as the file has it, while only the ring is decoded and
// the file is never read further ahead of what was played than the ring holds.
TEST(PcmStream, ALongTrackPlaysWholeWithBoundedMemory) {
  const uint64_t frames = 180ull * kRate;
  uint64_t bytesRead = 0;
  auto source = Track(frames, kRate, &bytesRead);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->format.frames(), frames);
  const size_t ring = 2 * kRate;
  auto stream = std::make_shared<PcmStream>(source, false, ring);
  EXPECT_LE(stream->residentBytes(), ring * 4);
  AudioMixer mixer(kRate);
  std::vector<float> out(kBlock * 2);
  uint64_t played = 0, wrong = 0, aheadMost = 0;
  bool submitted = false;
  while (played < frames + kBlock) {
    stream->Fill();
    if (!submitted) mixer.Submit({{Voice(stream)}});
    submitted = true;
    mixer.Mix(out.data(), kBlock);
    for (size_t i = 0; i < kBlock; ++i, ++played)
      for (int c = 0; c < 2; ++c) {
        const float want = played < frames ? Sample(played, c) / 32768.0f : 0;
        wrong += std::fabs(out[2 * i + static_cast<size_t>(c)] - want) > 1e-6f;
      }
    aheadMost = std::max(aheadMost, bytesRead - 44 - std::min(played, frames) * 4);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(bytesRead, 44 + frames * 4) << "read to its end";
  EXPECT_LE(aheadMost, (ring + PcmStream::kChunkFrames) * 4) << "read ahead by at most the ring";
  EXPECT_LT(stream->residentBytes() * 50, frames * 4) << "a small share of the track in memory";
}

// A looped stream wraps without a gap, a late fill holds the voice where it is
// instead of playing stale samples, and the mixer's resampling reads across
// the ring's end as across any other frames.
TEST(PcmStream, LoopsWithoutAGapAndWaitsForALateFill) {
  uint64_t bytesRead = 0;
  const uint64_t frames = 1000;
  auto stream = std::make_shared<PcmStream>(Track(frames, kRate, &bytesRead), true, PcmStream::kChunkFrames * 2);
  AudioMixer mixer(kRate);
  mixer.Submit({{Voice(stream)}});
  std::vector<float> out(kBlock * 2);
  mixer.Mix(out.data(), kBlock);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; })) << "nothing decoded yet";
  uint64_t played = 0, wrong = 0;
  for (int block = 0; block < 40; ++block) {
    stream->Fill();
    mixer.Mix(out.data(), kBlock);
    for (size_t i = 0; i < kBlock; ++i, ++played)
      for (int c = 0; c < 2; ++c)
        wrong += std::fabs(out[2 * i + static_cast<size_t>(c)] - Sample(played % frames, c) / 32768.0f) > 1e-6f;
  }
  EXPECT_EQ(wrong, 0u) << "over " << played / frames << " passes";
}

// A file that states more data than it has plays what it has and ends; one
// whose header is no PCM gives no stream source.
TEST(PcmStream, ADamagedFileEndsOrIsRefused) {
  auto pcm = std::make_shared<std::vector<uint8_t>>(EncodeWav(PcmData{1, 8000, std::vector<int16_t>(500, 1000)}));
  (*pcm)[40] = 0xff;  // the data chunk's size, far beyond the file
  (*pcm)[41] = 0xff;
  auto source = SoundStreamSource::Of([pcm] { return std::make_unique<BytesSoundReader>(pcm); });
  ASSERT_NE(source, nullptr);
  PcmStream stream(source, false, 8192);
  stream.Fill();
  EXPECT_EQ(stream.written(), 500u);
  stream.Release(500);
  stream.Fill();
  EXPECT_TRUE(stream.finished());

  auto notPcm = std::make_shared<std::vector<uint8_t>>(*pcm);
  (*notPcm)[20] = 3;  // float samples
  std::string why;
  EXPECT_EQ(SoundStreamSource::Of([notPcm] { return std::make_unique<BytesSoundReader>(notPcm); }, &why), nullptr);
  EXPECT_EQ(why, "not PCM");
}

}  // namespace
}  // namespace engine
