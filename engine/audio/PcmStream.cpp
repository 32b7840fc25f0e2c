/*
 * Decodes a sound file in chunks into a ring that another thread can read while it is being
 * filled. SoundStreamSource::Of checks the header once and keeps the opener; each PcmStream then
 * opens its own reader, skips the header and lets Fill write. Two counters share out the ring:
 * Fill raises written_, the mixing side moves released_ on, and Fill never writes over frames not
 * yet released.
 */
#include "engine/audio/PcmStream.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Reads exactly `size` bytes unless the file ends or is damaged first.
size_t ReadFully(SoundReader& reader, uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const int64_t n = reader.Read(out + got, size - got);
    // Both the end and damage stop here; callers see only a short count.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

constexpr size_t kHeaderBytes = 4096;

}  // namespace

int64_t BytesSoundReader::Read(uint8_t* out, size_t size) {
  const size_t n = std::min(size, bytes_->size() - at_);
  std::copy_n(bytes_->data() + at_, n, out);
  at_ += n;
  return static_cast<int64_t>(n);
}

std::shared_ptr<const SoundStreamSource> SoundStreamSource::Of(std::function<std::unique_ptr<SoundReader>()> open,
                                                               std::string* why) {
  std::unique_ptr<SoundReader> reader = open ? open() : nullptr;
  if (!reader) {
    if (why) *why = "cannot be read";
    return nullptr;
  }
  std::vector<uint8_t> head(kHeaderBytes);
  head.resize(ReadFully(*reader, head.data(), head.size()));
  std::optional<WavFormat> format = ReadWavHeader(head, why);
  if (!format) return nullptr;
  auto source = std::make_shared<SoundStreamSource>();
  source->format = *format;
  source->open = std::move(open);
  return source;
}

// source_ is declared first, so the later members can read it after the move. The ring holds at
// least two chunks, 8192 frames.
PcmStream::PcmStream(std::shared_ptr<const SoundStreamSource> source, bool loop, size_t ringFrames)
    : source_(std::move(source)),
      loop_(loop),
      frames_(source_->format.frames()),
      ringFrames_(std::max(ringFrames, 2 * kChunkFrames)),
      ring_(ringFrames_ * static_cast<size_t>(source_->format.channels)) {
  if (frames_ == 0 || !Reopen()) finished_.store(true, std::memory_order_release);
}

bool PcmStream::Reopen() {
  reader_ = source_->open ? source_->open() : nullptr;
  if (!reader_) return false;
  // The header again: the reader only goes forward.
  std::vector<uint8_t> skip(source_->format.dataOffset);
  if (ReadFully(*reader_, skip.data(), skip.size()) != skip.size()) return false;
  leftInFile_ = frames_;
  return true;
}

void PcmStream::Fill() {
  if (finished()) return;
  const WavFormat& f = source_->format;
  const size_t frameBytes = f.frameBytes();
  uint64_t written = written_.load(std::memory_order_relaxed);
  // Room is needed for a whole chunk. With a ring of 96000 frames and nothing released, 23 chunks
  // fit, 94208 frames, and the loop stops until Release moves on.
  while (written + kChunkFrames <= released_.load(std::memory_order_acquire) + ringFrames_) {
    if (leftInFile_ == 0 && !(loop_ && Reopen())) {
      finished_.store(true, std::memory_order_release);
      return;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunkFrames, leftInFile_));
    bytes_.resize(want * frameBytes);
    const size_t got = ReadFully(*reader_, bytes_.data(), bytes_.size()) / frameBytes;
    if (got < want) {
      // A file cut short plays what it had, and a loop starts over from there.
      Log::Warning("Sound stream: the file ended " + std::to_string(leftInFile_ - got) + " frames early");
      // The subtraction below then gives 0, so the next pass reopens a loop or finishes.
      leftInFile_ = got;
    }
    // A chunk that reaches the ring's end goes on at its start.
    for (size_t done = 0; done < got;) {
      const size_t at = static_cast<size_t>((written + done) % ringFrames_);
      // With 94208 written in a ring of 96000, 1792 frames go to the end and 2304 to the start.
      const size_t run = std::min(got - done, ringFrames_ - at);
      ConvertPcm(bytes_.data() + done * frameBytes, run * static_cast<size_t>(f.channels), f.bits,
                 &ring_[at * static_cast<size_t>(f.channels)]);
      done += run;
    }
    leftInFile_ -= got;
    written += got;
    // Published only after the samples are in place; the acquire in written() pairs with it.
    written_.store(written, std::memory_order_release);
    if (got == 0 && !loop_) {
      finished_.store(true, std::memory_order_release);
      return;
    }
    if (got == 0) return;  // an empty loop: try again next frame rather than spin
  }
}

}  // namespace engine
