#pragma once
// A long sound played while it is read: its file's bytes come a chunk at a
// time from a reader, are decoded on the main thread into a ring of a fixed
// size, and the mixing side takes them from there. So a track of any length
// holds only the ring in memory. A looping stream reopens its file at the end
// and goes on writing, so the ring holds the wrap without a gap.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/WavDecoder.h"

namespace engine {

// The bytes of a sound file, read from its first byte on.
class SoundReader {
 public:
  virtual ~SoundReader() = default;
  // Up to `size` bytes; 0 at the end, below 0 when the file is damaged.
  virtual int64_t Read(uint8_t* out, size_t size) = 0;
};

// A file held in memory (tests, the fuzz target).
class BytesSoundReader final : public SoundReader {
 public:
  explicit BytesSoundReader(std::shared_ptr<const std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(uint8_t* out, size_t size) override;

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  size_t at_ = 0;
};

// A streamed clip's file: its header and a way to read it again from its start.
struct SoundStreamSource {
  WavFormat format;
  std::function<std::unique_ptr<SoundReader>()> open;
  // The format from the first bytes of a fresh reader; null (and `why`) when unusable.
  static std::shared_ptr<const SoundStreamSource> Of(std::function<std::unique_ptr<SoundReader>()> open,
                                                     std::string* why = nullptr);
};

class PcmStream {
 public:
  static constexpr size_t kChunkFrames = 4096;

  PcmStream(std::shared_ptr<const SoundStreamSource> source, bool loop, size_t ringFrames);
  int channels() const { return source_->format.channels; }
  int sampleRate() const { return source_->format.sampleRate; }
  uint64_t frames() const { return frames_; }
  bool loop() const { return loop_; }
  // Memory the decoded samples take, whatever the file's length.
  size_t residentBytes() const { return ring_.size() * sizeof(int16_t); }

  // Main thread: decodes chunks while the ring has room for them.
  void Fill();

  // Mixing side, by frames counted from the stream's start (past the end for a loop).
  // Frames written so far; those from `released` on are still there.
  uint64_t written() const { return written_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  const int16_t* FrameAt(uint64_t frame) const {
    return &ring_[static_cast<size_t>(frame % ringFrames_) * static_cast<size_t>(channels())];
  }
  // Frames before this one may be overwritten.
  void Release(uint64_t frame) { released_.store(frame, std::memory_order_release); }

 private:
  bool Reopen();

  std::shared_ptr<const SoundStreamSource> source_;
  const bool loop_;
  const uint64_t frames_;
  const size_t ringFrames_;
  std::vector<int16_t> ring_;
  // Main thread only.
  std::unique_ptr<SoundReader> reader_;
  uint64_t leftInFile_ = 0;  // frames of the current pass still to read
  std::vector<uint8_t> bytes_;
  std::atomic<uint64_t> written_{0}, released_{0};
  std::atomic<bool> finished_{false};
};

}  // namespace engine
