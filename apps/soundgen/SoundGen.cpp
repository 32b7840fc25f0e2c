/*
 * Synthesises short mono 16-bit clips from formulas. Each generator describes its sound as a
 * function of time and hands it to Render, which samples it, supplies the noise, fades the ends
 * and converts to integers. AllSounds calls the generators with fixed numbers and pairs the clips
 * with their paths. Each clip has its own noise source and its own copy of any filter state, so
 * the order in which clips are made doesn't affect their samples.
 */
#include "apps/soundgen/SoundGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace vexel::soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

// A small seeded noise source, so every run writes the same samples.
class Noise {
 public:
  // The shifts in Next can never leave a state of 0, and the + 1 keeps seed 0 from starting there.
  // The multiplication spreads neighbouring seeds far apart.
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // One xorshift step, scaled to lie between -1 and 1. Every call moves the state on, so adding or
  // dropping a call in a wave changes all the noise after it.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Calls `wave` exactly once per sample, with rising t. The waves that carry a filter depend on
// that, since each call moves the filter on by one sample.
engine::PcmData Render(double seconds, int rate, const std::function<double(double t, Noise&)>& wave,
                       uint32_t seed) {
  engine::PcmData pcm;
  pcm.channels = 1;
  pcm.sampleRate = rate;
  Noise noise(seed);
  // The fraction is cut off: 0.25 s at 22050 gives 5512 samples, not 5512.5.
  const int n = static_cast<int>(seconds * rate);
  for (int i = 0; i < n; ++i) {
    // Short fades at both ends, so no clip starts or stops with a click.
    const double t = static_cast<double>(i) / rate;
    // At 22050 the fade in lasts about 44 samples and the fade out about 88. Sample 0 is silent
    // and the last one is at about 1/88 of its level.
    const double edge = std::min({1.0, i / (0.002 * rate), (n - i) / (0.004 * rate)});
    // Clamping comes before scaling, so a wave louder than 1 is cut flat at 32000 and still fits
    // an int16_t.
    pcm.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(wave(t, noise) * edge, -1.0, 1.0) * 32000)));
  }
  return pcm;
}

// Noise through a one-pole low-pass whose cut-off is `smooth` (0 open, near 1 dark).
struct Filtered {
  // The two weights add up to 1, so the output stays within the range of the noise. A higher
  // `smooth` also makes it quieter, which the callers make up for with gains above 1.
  double smooth, last = 0;
  double operator()(Noise& n) { return last = last * smooth + n.Next() * (1 - smooth); }
};

engine::PcmData Shot(double seconds, double decay, double darkness, double thump, double crack, uint32_t seed) {
  Filtered f{darkness};
  // `mutable` lets the captured filter keep its last output from one sample to the next.
  return Render(seconds, kRate, [=](double t, Noise& n) mutable {
    // The gain grows with darkness to offset the filter's loss: 0.55 gives 3.15 and 0.85 gives
    // 4.05.
    const double body = f(n) * std::exp(-t * decay) * (1.5 + darkness * 3);
    // The t * (1 - t) phase makes the pitch fall as thump * (1 - 2t): a thump of 160 starts at 160
    // Hz and is at 64 Hz after 0.3 s. It reaches zero at 0.5 s and climbs again in longer clips.
    const double low = std::sin(2 * kPi * thump * t * (1 - t)) * std::exp(-t * decay * 0.7) * 0.6;
    const double snap = crack * n.Next() * std::exp(-t * 120);
    return body + low + snap;
  }, seed);
}

// Mechanical clicks, quieter than any shot.
engine::PcmData Scaled(engine::PcmData pcm, double gain) {
  // Render peaks at 32000, so gains up to about 1.02 fit an int16_t; a larger one could overflow
  // the cast.
  for (int16_t& v : pcm.samples) v = static_cast<int16_t>(std::lround(v * gain));
  return pcm;
}

// Adds up `count` decaying bursts that start `gap` seconds apart, each pitched 30% of `pitch`
// above the one before. With 2400, 0.4 and 3 they come at 0, 0.4 and 0.8 s, at 2400, 3120 and 3840
// Hz.
engine::PcmData Click(double seconds, double pitch, double gap, int count, uint32_t seed) {
  return Render(seconds, kRate, [=](double t, Noise& n) {
    double v = 0;
    for (int k = 0; k < count; ++k) {
      const double u = t - k * gap;
      // A burst that has not begun must be skipped: with a negative u the exponential would grow
      // instead of decay.
      if (u < 0) continue;
      v += (std::sin(2 * kPi * pitch * (1 + 0.3 * k) * u) * 0.3 + n.Next() * 0.2) * std::exp(-u * 90);
    }
    return v;
  }, seed);
}

// A filtered scrape with an optional ringing tone, over a 70 Hz thud. A `ring` of 0 makes the sine
// zero, which leaves a dull step.
engine::PcmData Step(double darkness, double ring, uint32_t seed) {
  Filtered f{darkness};
  return Render(0.16, kRate, [=](double t, Noise& n) mutable {
    return (f(n) * 2.5 + std::sin(2 * kPi * ring * t) * 0.3) * std::exp(-t * 35) +
           std::sin(2 * kPi * 70 * t) * std::exp(-t * 40) * 0.4;
  }, seed);
}

engine::PcmData Voice(double seconds, double from, double to, uint32_t seed) {
  return Render(seconds, kRate, [=](double t, Noise& n) {
    const double f = from + (to - from) * t / seconds;
    // The fraction of the cycle, 0 to 1, becomes a sawtooth from -1 to 1 on the next line.
    const double phase = std::fmod(f * t, 1.0);
    const double saw = 2 * phase - 1;
    // Half a sine over the clip: silent at both ends and loudest in the middle.
    const double env = std::sin(kPi * std::min(1.0, t / seconds));
    return (saw * 0.2 + std::sin(2 * kPi * 3 * f * t) * 0.12 + n.Next() * 0.03) * env;
  }, seed);
}

// Three layers with their own decays: a long dark rumble, a 42 Hz boom, and a burst of raw noise
// that is gone first.
engine::PcmData Explosion(uint32_t seed) {
  Filtered f{0.92};
  return Render(1.6, kRate, [=](double t, Noise& n) mutable {
    return f(n) * 5 * std::exp(-t * 2.5) + std::sin(2 * kPi * 42 * t) * std::exp(-t * 3) * 0.5 +
           n.Next() * std::exp(-t * 30) * 0.5;
  }, seed);
}

// Four bars of a bass, a pad and an arpeggio over four chords; a loop.
engine::PcmData Music(int track) {
  // Semitones above or below the track's base note, one row per track and one column per bar, so
  // `track` must be 0 to 3.
  static const int kRoots[4][4] = {{0, 5, 7, 5}, {0, -4, -2, 3}, {0, 3, 5, -2}, {0, 7, 3, 5}};
  // Sixteen beats make the four bars. Track 0 runs at 96 bpm, so a beat is 0.625 s and the loop 10
  // s; each later track is 12 bpm faster and a semitone higher.
  const double bpm = 96 + 12 * track, beat = 60 / bpm, seconds = beat * 16;
  const double base = 110 * std::pow(2.0, track / 12.0);
  // The lower rate is enough here: the highest note, in track 3, is about 784 Hz.
  return Render(seconds, 11025, [=](double t, Noise&) {
    const int beatIndex = static_cast<int>(t / beat);
    // The chord changes every four beats. In track 0, t = 3 s is beat 4, which selects column 1: 5
    // semitones up, about 147 Hz.
    const int chord = kRoots[track][(beatIndex / 4) % 4];
    const double root = base * std::pow(2.0, chord / 12.0);
    // Time since the beat began; it restarts the decay of the bass and the arpeggio on each beat.
    const double inBeat = t - beatIndex * beat;
    const double bass = std::sin(2 * kPi * root / 2 * t) * 0.3 * std::exp(-inBeat * 3);
    double pad = 0;
    // A triad on the root, with a minor third in odd tracks and a major one in even tracks.
    for (int semis : {0, track % 2 ? 3 : 4, 7}) pad += std::sin(2 * kPi * root * std::pow(2.0, semis / 12.0) * t);
    static const int kArp[4] = {0, 7, 12, 4};
    const double arpNote = root * 2 * std::pow(2.0, kArp[beatIndex % 4] / 12.0);
    const double arp = std::sin(2 * kPi * arpNote * t) * std::exp(-inBeat * 8) * 0.2;
    // The layers peak at 0.3, 0.21 and 0.2, so their sum stays below 1 and Render never clips it.
    return bass + pad * 0.07 + arp;
  }, 100 + track);
}

}  // namespace

// Each sound has its own seed; two that shared one would get the same noise. Changing a number
// here changes the bytes, so vexel-soundgen must be run again before the test of the shipped files
// passes.
std::vector<Sound> AllSounds() {
  std::vector<Sound> all;
  auto add = [&all](std::string path, engine::PcmData pcm) { all.push_back({std::move(path), std::move(pcm)}); };
  // Shots by weapon group: length, decay, darkness, thump, crack.
  add("Assets6/Sounds/ShotMelee.wav", Render(0.25, kRate, [f = Filtered{0.6}](double t, Noise& n) mutable {
        return f(n) * std::sin(kPi * t / 0.25) * 1.2;
      }, 1));
  add("Assets6/Sounds/ShotPistol.wav", Shot(0.3, 22, 0.55, 160, 0.4, 2));
  add("Assets6/Sounds/ShotShotgun.wav", Shot(0.6, 9, 0.75, 90, 0.5, 3));
  add("Assets6/Sounds/ShotSubmachine.wav", Shot(0.16, 35, 0.5, 190, 0.35, 4));
  add("Assets6/Sounds/ShotMachinegun.wav", Shot(0.22, 26, 0.65, 120, 0.4, 5));
  add("Assets6/Sounds/ShotTactical.wav", Shot(0.7, 8, 0.6, 80, 0.9, 6));
  add("Assets6/Sounds/ShotSpecial.wav", Shot(0.55, 6, 0.85, 60, 0.1, 7));
  add("Assets6/Sounds/ShotAssault.wav", Shot(0.2, 28, 0.6, 140, 0.45, 8));
  add("Assets6/Sounds/WeaponReload.wav", Click(1.0, 2400, 0.4, 3, 9));
  add("Assets6/Sounds/WeaponReloadShort.wav", Click(0.6, 2600, 0.3, 2, 10));
  // With a single click the gap is multiplied by 0 and has no effect.
  add("Assets6/Sounds/WeaponEmpty.wav", Click(0.08, 3200, 1, 1, 11));
  // Steps: the default floor and three others.
  for (int i = 0; i < 4; ++i) add("Assets4/Sounds/Step" + std::to_string(i + 1) + ".wav", Scaled(Step(0.8, 0, 20 + i), 0.4));
  // Grass variants differ by seed alone, while metal and wood also shift their ring, as with 1800
  // and 2000 Hz for metal.
  for (int i = 0; i < 2; ++i) {
    add("Assets4/Sounds/StepMetal" + std::to_string(i + 1) + ".wav", Scaled(Step(0.5, 1800 + 200 * i, 30 + i), 0.3));
    add("Assets4/Sounds/StepWood" + std::to_string(i + 1) + ".wav", Scaled(Step(0.85, 420 + 40 * i, 40 + i), 0.4));
    add("Assets4/Sounds/StepGrass" + std::to_string(i + 1) + ".wav", Scaled(Step(0.3, 0, 50 + i), 0.25));
  }
  add("Assets4/Sounds/Jump.wav", Scaled(Step(0.9, 0, 60), 0.5));
  for (int i = 0; i < 3; ++i)
    add("Assets4/Sounds/BulletHit" + std::to_string(i + 1) + ".wav", Scaled(Shot(0.12, 45, 0.3, 300 + 80 * i, 0.8, 70 + i), 0.5));
  add("Assets4/Sounds/Pain.wav", Voice(0.35, 260, 180, 80));
  add("Assets4/Sounds/Damage.wav", Scaled(Shot(0.15, 30, 0.9, 110, 0.1, 81), 0.4));
  add("Assets4/Sounds/Kill.wav", Voice(0.6, 220, 90, 82));
  add("Assets4/Sounds/KillHeadshot.wav", Voice(0.6, 440, 180, 83));
  add("Assets4/Sounds/Pickup.wav", Click(0.25, 1400, 0.08, 2, 84));
  add("Assets4/Sounds/GrenadeBounce.wav", Click(0.15, 900, 1, 1, 85));
  add("Assets4/Sounds/UIClick.wav", Click(0.05, 2000, 1, 1, 86));
  add("Assets3/Effects/ExplosionBlast.wav", Explosion(90));
  for (int track = 0; track < 4; ++track) add("Assets4/Music/Track" + std::to_string(track) + ".wav", Music(track));
  return all;
}

}  // namespace vexel::soundgen
