#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int sampleRate, int maxVoices)
    : sampleRate_(std::clamp(sampleRate, 8000, 192000)), maxVoices_(std::max(maxVoices, 1)) {}

void AudioMixer::Submit(MixFrame frame) {
  std::sort(frame.voices.begin(), frame.voices.end(),
            [](const MixVoice& a, const MixVoice& b) { return a.id < b.id; });
  auto next = std::make_unique<MixFrame>(std::move(frame));
  std::unique_ptr<MixFrame> old;
  {
    std::lock_guard lock(handoff_);
    old = std::move(retired_);  // frames are freed here, off the mixing side
    std::swap(pending_, next);  // a frame not yet taken is replaced
  }
}

void AudioMixer::TakeSubmitted() {
  std::unique_ptr<MixFrame> next;
  {
    std::lock_guard lock(handoff_);
    if (!pending_ || retired_) return;  // the main thread frees the old frame first
    next = std::move(pending_);
  }
  // Carry each voice's place over by id; both lists are sorted by id.
  previous_.swap(playing_);
  playing_.clear();
  size_t j = 0;
  for (const MixVoice& v : next->voices) {
    while (j < previous_.size() && previous_[j].id < v.id) ++j;
    Playing p;
    if (j < previous_.size() && previous_[j].id == v.id && previous_[j].start == v.start) {
      p = previous_[j];
    } else {
      p.id = v.id;
      p.start = v.start;
      p.left = v.left;
      p.right = v.right;
    }
    playing_.push_back(p);
  }
  std::lock_guard lock(handoff_);
  retired_ = std::move(current_);
  current_ = std::move(next);
}

void AudioMixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  TakeSubmitted();
  if (!current_ || current_->paused) {
    voicesMixed_.store(0, std::memory_order_relaxed);
    return;
  }
  const auto& voices = current_->voices;
  order_.clear();
  for (size_t i = 0; i < voices.size(); ++i)
    if (!voices[i].paused && !playing_[i].ended && ((voices[i].pcm && voices[i].pcm->frames() > 0) || voices[i].stream))
      order_.push_back(i);
  // Over the limit the least important voices go unheard; they keep their place.
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
    if (voices[a].priority != voices[b].priority) return voices[a].priority < voices[b].priority;
    return std::max(voices[a].left, voices[a].right) > std::max(voices[b].left, voices[b].right);
  });
  int mixed = 0;
  for (size_t k = 0; k < order_.size(); ++k) {
    const bool heard = static_cast<int>(k) < maxVoices_;
    MixOne(voices[order_[k]], playing_[order_[k]], out, frames, heard);
    mixed += heard;
  }
  voicesMixed_.store(mixed, std::memory_order_relaxed);
  const float volume = std::clamp(current_->volume, 0.0f, 1.0f);
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * volume, -1.0f, 1.0f);
}

void AudioMixer::MixOne(const MixVoice& v, Playing& p, float* out, size_t frames, bool heard) const {
  if (v.stream) return MixStream(v, p, out, frames, heard);
  const PcmData& pcm = *v.pcm;
  const size_t length = pcm.frames();
  const double step = static_cast<double>(pcm.sampleRate) / sampleRate_ * std::clamp(v.pitch, 0.0f, 3.0f);
  if (step <= 0) return;
  if (!heard) {
    p.position += step * static_cast<double>(frames);
    if (p.position >= static_cast<double>(length)) {
      if (v.loop) p.position = std::fmod(p.position, static_cast<double>(length));
      else p.ended = true;
    }
    p.left = v.left;
    p.right = v.right;
    return;
  }
  constexpr float kScale = 1.0f / 32768;
  const int16_t* s = pcm.samples.data();
  const bool stereo = pcm.channels == 2;
  // The gains move to the new ones over the block, so a change makes no click.
  float gl = p.left * kScale, gr = p.right * kScale;
  const float dl = (v.left * kScale - gl) / static_cast<float>(frames);
  const float dr = (v.right * kScale - gr) / static_cast<float>(frames);
  double pos = p.position;
  const double end = static_cast<double>(length);
  for (size_t i = 0; i < frames; ++i, gl += dl, gr += dr) {
    const size_t at = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(at));
    // The frame after the last is the first again when looping, so the wrap has no gap.
    const size_t after = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
    float l, r;
    if (stereo) {
      l = s[2 * at] + (s[2 * after] - s[2 * at]) * frac;
      r = s[2 * at + 1] + (s[2 * after + 1] - s[2 * at + 1]) * frac;
    } else {
      l = r = s[at] + (s[after] - s[at]) * frac;
    }
    out[2 * i] += l * gl;
    out[2 * i + 1] += r * gr;
    pos += step;
    if (pos >= end) {
      if (!v.loop) {
        p.ended = true;
        break;
      }
      pos -= end * std::floor(pos / end);
    }
  }
  p.position = pos;
  p.left = v.left;
  p.right = v.right;
}

// Positions count from the stream's start and only grow; the ring holds the
// frames from the released one to the written one.
void AudioMixer::MixStream(const MixVoice& v, Playing& p, float* out, size_t frames, bool heard) const {
  PcmStream& stream = *v.stream;
  const double step = static_cast<double>(stream.sampleRate()) / sampleRate_ * std::clamp(v.pitch, 0.0f, 3.0f);
  if (step <= 0) return;
  const uint64_t written = stream.written();
  const bool finished = stream.finished();
  const double end = static_cast<double>(written);
  double pos = p.position;
  if (!heard) {
    pos = std::min(pos + step * static_cast<double>(frames), end);
  } else {
    constexpr float kScale = 1.0f / 32768;
    const bool stereo = stream.channels() == 2;
    float gl = p.left * kScale, gr = p.right * kScale;
    const float dl = (v.left * kScale - gl) / static_cast<float>(frames);
    const float dr = (v.right * kScale - gr) / static_cast<float>(frames);
    for (size_t i = 0; i < frames; ++i, gl += dl, gr += dr) {
      const auto at = static_cast<uint64_t>(pos);
      // The next frame not decoded yet: wait for it, unless the stream ended.
      if (at + 1 >= written && !(finished && at < written)) break;
      const int16_t* a = stream.FrameAt(at);
      const int16_t* b = at + 1 < written ? stream.FrameAt(at + 1) : a;
      const float frac = static_cast<float>(pos - static_cast<double>(at));
      const float l = a[0] + (b[0] - a[0]) * frac;
      const float r = stereo ? a[1] + (b[1] - a[1]) * frac : l;
      out[2 * i] += l * gl;
      out[2 * i + 1] += r * gr;
      pos += step;
    }
  }
  if (finished && pos >= end) p.ended = true;
  stream.Release(static_cast<uint64_t>(pos));
  p.position = pos;
  p.left = v.left;
  p.right = v.right;
}

}  // namespace engine
