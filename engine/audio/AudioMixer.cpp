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

namespace {

struct Ramp {
  float l, r, dl, dr;
};

// `frames` frames of a clip from `pos`, each of whose next samples lies inside the clip: no wrap and no check. The
// place steps in 32.32 fixed point, and the gains only when they move, so no frame waits on a float sum before it.
template <bool kStereo, bool kRamp>
double MixRun(const int16_t* s, double pos, double step, size_t frames, float* out, Ramp& gain) {
  constexpr double kOne = 4294967296.0;
  constexpr float kFraction = 1.0f / 4294967296.0f;
  uint64_t at = static_cast<uint64_t>(pos * kOne);
  const uint64_t by = static_cast<uint64_t>(step * kOne);
  float gl = gain.l, gr = gain.r;
  for (size_t i = 0; i < frames; ++i, at += by) {
    const size_t k = static_cast<size_t>(at >> 32);
    const float frac = static_cast<float>(static_cast<uint32_t>(at)) * kFraction;
    if constexpr (kStereo) {
      out[2 * i] += (s[2 * k] + (s[2 * k + 2] - s[2 * k]) * frac) * gl;
      out[2 * i + 1] += (s[2 * k + 1] + (s[2 * k + 3] - s[2 * k + 1]) * frac) * gr;
    } else {
      const float m = s[k] + (s[k + 1] - s[k]) * frac;
      out[2 * i] += m * gl;
      out[2 * i + 1] += m * gr;
    }
    if constexpr (kRamp) {
      gl += gain.dl;
      gr += gain.dr;
    }
  }
  gain.l = gl;
  gain.r = gr;
  return static_cast<double>(at) / kOne;
}

}  // namespace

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
  Ramp gain{p.left * kScale, p.right * kScale, 0, 0};
  gain.dl = (v.left * kScale - gain.l) / static_cast<float>(frames);
  gain.dr = (v.right * kScale - gain.r) / static_cast<float>(frames);
  const bool ramp = gain.dl != 0 || gain.dr != 0;
  double pos = p.position;
  const double end = static_cast<double>(length);
  for (size_t i = 0; i < frames;) {
    // The frames whose next sample lies inside the clip, a frame short of its end for rounding, mix without a check.
    const double room = (end - 2 - pos) / step;
    if (room >= 1) {
      const size_t run = std::min(frames - i, static_cast<size_t>(room));
      float* to = out + 2 * i;
      if (stereo)
        pos = ramp ? MixRun<true, true>(s, pos, step, run, to, gain) : MixRun<true, false>(s, pos, step, run, to, gain);
      else
        pos =
            ramp ? MixRun<false, true>(s, pos, step, run, to, gain) : MixRun<false, false>(s, pos, step, run, to, gain);
      i += run;
      continue;
    }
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
    out[2 * i] += l * gain.l;
    out[2 * i + 1] += r * gain.r;
    gain.l += gain.dl;
    gain.r += gain.dr;
    ++i;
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
