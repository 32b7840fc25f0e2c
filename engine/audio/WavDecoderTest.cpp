#include "engine/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// A hand-written header: RIFF, WAVE, a fmt chunk of PCM with those fields,
// then the data chunk's bytes.
std::vector<uint8_t> Wav(uint8_t format, uint8_t channels, uint16_t rate, uint8_t bits, std::vector<uint8_t> data) {
  const uint8_t block = static_cast<uint8_t>(channels * bits / 8);
  const uint32_t byteRate = rate * block;
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                            'f', 'm', 't', ' ', 16, 0, 0, 0, format, 0, channels, 0,
                            uint8_t(rate), uint8_t(rate >> 8), 0, 0,
                            uint8_t(byteRate), uint8_t(byteRate >> 8), uint8_t(byteRate >> 16), 0,
                            block, 0, bits, 0,
                            'd', 'a', 't', 'a', uint8_t(data.size()), 0, 0, 0};
  for (uint8_t v : data) b.push_back(v);  // GCC 12 misreads an insert's memcpy here at -O2
  return b;
}

TEST(WavDecoder, ReadsEightAndSixteenBitMonoAndStereo) {
  // 8 bits are unsigned around 128.
  auto mono8 = DecodeWav(Wav(1, 1, 8000, 8, {0x80, 0xFF, 0x00}));
  ASSERT_TRUE(mono8);
  EXPECT_EQ(mono8->channels, 1);
  EXPECT_EQ(mono8->sampleRate, 8000);
  EXPECT_EQ(mono8->samples, (std::vector<int16_t>{0, 32512, -32768}));

  // 16 bits little-endian, frames of left then right.
  auto stereo16 = DecodeWav(Wav(1, 2, 22050, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}));
  ASSERT_TRUE(stereo16);
  EXPECT_EQ(stereo16->channels, 2);
  EXPECT_EQ(stereo16->sampleRate, 22050);
  EXPECT_EQ(stereo16->frames(), 2u);
  EXPECT_EQ(stereo16->samples, (std::vector<int16_t>{1, -1, -32768, 32767}));

  auto stereo8 = DecodeWav(Wav(1, 2, 11025, 8, {0x90, 0x70}));
  ASSERT_TRUE(stereo8);
  EXPECT_EQ(stereo8->samples, (std::vector<int16_t>{16 * 256, -16 * 256}));
}

TEST(WavDecoder, ACutDataChunkKeepsItsWholeFrames) {
  std::vector<uint8_t> b = Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  b.resize(b.size() - 3);  // the last frame is cut
  auto pcm = DecodeWav(b);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->samples, (std::vector<int16_t>{1, 2}));
}

TEST(WavDecoder, RefusesWhatItCannotPlay) {
  std::vector<uint8_t> good = Wav(1, 1, 8000, 16, {0, 0});
  auto riffx = good;
  riffx[3] = 'X';
  auto noData = good;
  noData[36] = 'x';
  auto shortFmt = good;
  shortFmt[16] = 8;  // the fmt chunk claims 8 bytes, the rest reads as chunks
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"empty", {}, "no RIFF/WAVE header"},
      {"big-endian RIFX", riffx, "no RIFF/WAVE header"},
      {"float samples", Wav(3, 1, 8000, 32, {0, 0, 0, 0}), "not PCM"},
      {"24 bits", Wav(1, 1, 8000, 24, {0, 0, 0}), "not 8 or 16 bits"},
      {"three channels", Wav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0}), "not mono or stereo"},
      {"rate 0", Wav(1, 1, 0, 16, {0, 0}), "sample rate out of range"},
      {"no data chunk", noData, "no data chunk"},
      {"short format chunk", shortFmt, "format chunk too short"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeWav(c.bytes, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  WavLimits small;
  small.maxDataBytes = 1;
  std::string why;
  EXPECT_FALSE(DecodeWav(good, &why, small));
  EXPECT_EQ(why, "data too large");
}

// A streamed file's header is read from its first bytes alone: where the data
// starts and how long it says it is, though none of it is there yet.
TEST(WavDecoder, ReadsAHeaderWithoutItsData) {
  std::vector<uint8_t> file = Wav(1, 2, 22050, 8, {128, 255, 0, 128});
  std::vector<uint8_t> head(file.begin(), file.begin() + 44);
  std::optional<WavFormat> format = ReadWavHeader(head);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->channels, 2);
  EXPECT_EQ(format->sampleRate, 22050);
  EXPECT_EQ(format->bits, 8);
  EXPECT_EQ(format->dataOffset, 44u);
  EXPECT_EQ(format->dataBytes, 4u);
  EXPECT_EQ(format->frames(), 2u);
  int16_t samples[4];
  ConvertPcm(file.data() + 44, 4, 8, samples);
  EXPECT_EQ(samples[0], 0);
  EXPECT_EQ(samples[1], 127 * 256);
  EXPECT_EQ(samples[2], -128 * 256);
  head.resize(40);  // cut inside the data chunk's header
  std::string why;
  EXPECT_FALSE(ReadWavHeader(head, &why));
  EXPECT_EQ(why, "no data chunk");
}

TEST(WavDecoder, EncodesWhatItDecodes) {
  PcmData pcm;
  pcm.channels = 2;
  pcm.sampleRate = 44100;
  pcm.samples = {0, 1, -1, 32767, -32768, 12345};
  std::vector<uint8_t> bytes = EncodeWav(pcm);
  EXPECT_EQ(bytes.size(), 44u + 12u);
  auto back = DecodeWav(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->samples, pcm.samples);
  EXPECT_EQ(back->sampleRate, 44100);
  EXPECT_FLOAT_EQ(back->seconds(), 3.0f / 44100);
}

}  // namespace
}  // namespace engine
