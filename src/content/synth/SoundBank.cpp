#include "content/synth/SoundBank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <numbers>
#include <thread>
#include <utility>

#include "content/synth/SoundBankCache.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThreads.h"
#include "platform/math/Math.h"

// A name for this version of the synthesis code, so a cache from another version is never
// read (the build passes a hash of this file; other builds fall back to the game's version).
#ifndef CRANKED_SYNTH_VERSION
#define CRANKED_SYNTH_VERSION "v" CRANKED_VERSION
#endif

namespace cranked {

namespace {

constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
using platform::kPi;
constexpr float kTau = 2.0f * kPi;

// ------------------------------------------------------------------ building blocks

// Deterministic noise: every sound seeds its own generator.
struct Rng {
  std::uint32_t s;
  explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1u) {}
  std::uint32_t Bits() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float Unit() { return static_cast<float>(Bits() >> 8) / 16777216.0f; }  // [0, 1)
  float Noise() { return 2.0f * Unit() - 1.0f; }                          // [-1, 1)
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  int Pick(int n) { return static_cast<int>(Bits() % static_cast<std::uint32_t>(n)); }
};

// Second-order filter (the usual audio cookbook forms).
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  static Biquad Make(float freq, float q, int kind) {  // 0 low-pass, 1 band-pass, 2 high-pass
    Biquad f;
    f.Set(freq, q, kind);
    return f;
  }
  void Set(float freq, float q, int kind) {
    const float w = kTau * std::clamp(freq, 10.0f, kRate * 0.45f) / kRate;
    const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    if (kind == 0) {
      b0 = (1 - cw) / 2;
      b1 = 1 - cw;
      b2 = (1 - cw) / 2;
    } else if (kind == 1) {
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
    } else {
      b0 = (1 + cw) / 2;
      b1 = -(1 + cw);
      b2 = (1 + cw) / 2;
    }
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2 * cw / a0;
    a2 = (1 - alpha) / a0;
  }
  float operator()(float x) {  // transposed direct form II
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// A mono buffer. A circular one adds whatever runs past its end at its beginning, which is
// what makes a seamless loop.
struct Buffer {
  std::vector<float> s;
  bool circular = false;
  Buffer(float seconds, bool loop)
      : s(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), circular(loop) {}
  std::size_t Index(float t) const { return static_cast<std::size_t>(std::max(0.0f, t) * kRate); }
  void Add(std::size_t i, float v) {
    if (i < s.size()) {
      s[i] += v;
    } else if (circular) {
      s[i % s.size()] += v;
    }
  }
  // Renders `seconds` of fn(t, n) (t seconds since the start, n the sample) from `start`.
  template <class F>
  void Render(float start, float seconds, F&& fn) {
    const std::size_t i0 = Index(start);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    if (!circular) {
      const std::size_t end = std::min(n, s.size() > i0 ? s.size() - i0 : 0);
      for (std::size_t k = 0; k < end; ++k) s[i0 + k] += fn(static_cast<float>(k) / kRate);
      return;
    }
    for (std::size_t k = 0; k < n; ++k) Add(i0 + k, fn(static_cast<float>(k) / kRate));
  }
};

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay envelope: linear rise over `a` seconds, then exponential fall with time
// constant `d`.
float Env(float t, float a, float d) { return t < a ? t / a : std::exp(-(t - a) / d); }

// Attack, hold at 1 until `len`, then a release of `r` seconds.
float Gate(float t, float a, float len, float r) {
  if (t < a) return t / a;
  if (t < len) return 1.0f;
  return std::max(0.0f, 1.0f - (t - len) / r);
}

// sin(2*pi*cycles) from a table: cheap, and the same on every machine.
std::array<float, 4097> MakeSinTable() {
  std::array<float, 4097> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 4096.0));
  }
  return t;
}
const std::array<float, 4097> kSinTable = MakeSinTable();

inline float Sin(float cycles) {
  auto whole = static_cast<long>(cycles);  // floor without a library call
  if (cycles < static_cast<float>(whole)) --whole;
  const float x = (cycles - static_cast<float>(whole)) * 4096.0f;
  const auto i = std::min<std::size_t>(static_cast<std::size_t>(x), 4095);
  const float f = x - static_cast<float>(i);
  return kSinTable[i] + (kSinTable[i + 1] - kSinTable[i]) * f;
}

// A smooth saturation close to tanh for |x| < 3, and cheap.
inline float Soft(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// A phase in cycles at a fixed frequency, kept small so float precision holds.
struct Phase {
  float step, p = 0.0f;
  explicit Phase(float hz) : step(hz / kRate) {}
  float operator()() {
    const float out = p;
    p += step;
    if (p >= 1.0f) p -= 1.0f;
    return out;
  }
};

// exp(-t/tau) sample by sample: call exactly once per sample.
struct Decay {
  float v = 1.0f, k;
  explicit Decay(float tau) : k(std::exp(-1.0f / (tau * kRate))) {}
  float operator()() {
    const float out = v;
    v *= k;
    return out;
  }
};

// Scales the mix so its peak is `peak` (below full scale). Linear: saturating here would
// add harmonics to every bell and chord.
platform::AudioClipRef Finish(const std::string& name, Buffer& b, float peak) {
  float top = 0.0f;
  for (float x : b.s) top = std::max(top, std::fabs(x));
  const float k = top > 0.0f ? peak / top : 0.0f;
  for (float& x : b.s) x *= k;
  if (!b.circular) {  // a 2 ms fade at each end so one-shots never start or stop on a step
    const std::size_t f = std::min<std::size_t>(64, b.s.size() / 2);
    for (std::size_t i = 0; i < f; ++i) {
      const float g = static_cast<float>(i) / static_cast<float>(f);
      b.s[i] *= g;
      b.s[b.s.size() - 1 - i] *= g;
    }
  }
  return platform::AudioClip::FromFloat(name, std::move(b.s), 1, SoundBank::kSampleRate);
}

// ------------------------------------------------------------------ instruments

// Electric-piano-like two-operator FM tone: warm, with a bell-ish strike.
void Keys(Buffer& b, float start, float len, float note, float vel, float bright = 1.2f) {
  const float f = Midi(note);
  Decay index(0.35f), body(1.6f);
  Phase ph(f);
  b.Render(start, len + 0.6f, [&](float t) {
    const float p = ph();
    const float m = Sin(p) * bright * index() / kTau;
    return vel * Gate(t, 0.004f, len, 0.6f) * body() * Sin(p + m);
  });
}

// Glassy bell: inharmonic FM ratio, long ring.
void Bell(Buffer& b, float start, float note, float vel, float ring = 0.9f) {
  const float f = Midi(note);
  Decay index(0.25f), body(ring);
  Phase ph(f), mod(f * 3.5f);  // a phase of its own: 3.5 x a wrapping phase would jump
  b.Render(start, ring * 3.0f, [&](float t) {
    const float p = ph();
    const float m = Sin(mod()) * 2.0f * index() / kTau;
    return vel * std::min(1.0f, t / 0.002f) * body() * Sin(p + m);
  });
}

// Plucked string (Karplus-Strong), seeded noise so every run is identical.
void Pluck(Buffer& b, float start, float note, float vel, std::uint32_t seed, float decay = 0.996f) {
  const float f = Midi(note);
  const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(kRate / f));
  std::vector<float> line(period);
  Rng r(seed);
  for (float& x : line) x = r.Noise();
  std::size_t k = 0;
  float prev = 0.0f;
  b.Render(start, 1.2f, [&](float t) {
    const float out = line[k];
    const std::size_t next = k + 1 == period ? 0 : k + 1;
    line[k] = decay * 0.5f * (line[k] + line[next]);
    k = next;
    prev = 0.7f * out + 0.3f * prev;  // takes the edge off the attack
    return vel * prev * std::min(1.0f, (1.2f - t) * 10.0f);
  });
}

// Round bass: sine with a touch of second harmonic, gently saturated.
void Bass(Buffer& b, float start, float len, float note, float vel) {
  const float f = Midi(note);
  Decay punch(0.2f);
  Phase ph(f);
  b.Render(start, len + 0.05f, [&](float t) {
    const float p = ph();
    const float x = Sin(p) + 0.35f * Sin(2.0f * p);
    return vel * Gate(t, 0.005f, len, 0.05f) * Soft(1.5f * x) * (0.7f + 0.3f * punch());
  });
}

// Soft pad: three detuned triangle waves with a slow swell.
void Pad(Buffer& b, float start, float len, float note, float vel) {
  const float f = Midi(note);
  Phase p1(f * 0.997f), p2(f), p3(f * 1.004f);
  auto tri = [](float p) { return 4.0f * std::fabs(p - std::floor(p) - 0.5f) - 1.0f; };
  b.Render(start, len + 0.4f, [&](float t) {
    return vel * Gate(t, 0.35f, len, 0.4f) * (tri(p1()) + tri(p2()) + tri(p3())) / 3.0f;
  });
}

// Square-ish lead from three odd harmonics, with a delayed vibrato.
void Lead(Buffer& b, float start, float len, float note, float vel) {
  const float f = Midi(note);
  float phase = 0.0f;
  b.Render(start, len + 0.12f, [&](float t) {
    const float vib = 1.0f + 0.006f * Sin(5.5f * t) * std::min(1.0f, t * 3.0f);
    phase += f * vib / kRate;
    if (phase > 1024.0f) phase -= 1024.0f;
    const float x = Sin(phase) + Sin(3 * phase) / 3.0f * 0.6f + Sin(5 * phase) / 5.0f * 0.3f;
    return vel * Gate(t, 0.01f, len, 0.12f) * x;
  });
}

// Brass-like stab: an anti-aliased sawtooth through a low-pass that opens with the
// attack, as a player's lips do.
void Brass(Buffer& b, float start, float len, float note, float vel) {
  const float f = Midi(note);
  const float dp = f / kRate;
  Phase ph(f);
  Biquad lp;
  int block = 0;
  b.Render(start, len + 0.2f, [&](float t) {
    if (block-- <= 0) {
      block = 32;
      const float bright = 0.35f + 0.65f * std::min(1.0f, t / 0.08f);
      lp.Set(f * (1.5f + 5.0f * bright), 0.8f, 0);
    }
    const float p = ph();
    float saw = 2.0f * p - 1.0f;  // polyBLEP takes the step's aliasing out
    if (p < dp) {
      const float x = p / dp;
      saw -= x + x - x * x - 1.0f;
    } else if (p > 1.0f - dp) {
      const float x = (p - 1.0f) / dp;
      saw -= x * x + x + x + 1.0f;
    }
    return vel * Gate(t, 0.03f, len, 0.2f) * lp(saw) * 0.8f;
  });
}

void Kick(Buffer& b, float start, float vel) {
  float phase = 0.0f;
  b.Render(start, 0.4f, [&](float t) {
    phase += (48.0f + 110.0f * std::exp(-t / 0.035f)) / kRate;
    return vel * std::exp(-t / 0.16f) * std::sin(kTau * phase);
  });
}

void Snare(Buffer& b, float start, float vel, std::uint32_t seed) {
  Rng r(seed);
  Biquad bp = Biquad::Make(2200.0f, 0.7f, 1);
  b.Render(start, 0.3f, [&](float t) {
    const float n = bp(r.Noise()) * std::exp(-t / 0.07f);
    const float tone = std::sin(kTau * 185.0f * t) * std::exp(-t / 0.04f);
    return vel * (1.4f * n + 0.6f * tone);
  });
}

void Hat(Buffer& b, float start, float vel, std::uint32_t seed, float decay = 0.025f) {
  Rng r(seed);
  Biquad hp = Biquad::Make(7500.0f, 0.7f, 2);
  b.Render(start, decay * 6.0f, [&](float t) { return vel * hp(r.Noise()) * std::exp(-t / decay); });
}

void Clap(Buffer& b, float start, float vel, std::uint32_t seed) {
  Rng r(seed);
  Biquad bp = Biquad::Make(1400.0f, 1.2f, 1);
  b.Render(start, 0.25f, [&](float t) {
    // Three quick bursts and a tail, as several hands never meet at once.
    const float bursts = (std::fmod(t, 0.011f) < 0.004f && t < 0.033f) ? 1.0f : 0.0f;
    return vel * bp(r.Noise()) * (bursts + std::exp(-t / 0.06f) * (t >= 0.033f ? 1.0f : 0.0f)) * 2.0f;
  });
}

// ------------------------------------------------------------------ songs

struct Song {
  float bpm;
  int bars;
  std::array<std::array<int, 3>, 4> chords;  // MIDI notes of a triad per bar, cycling
  std::array<int, 7> scale;                  // MIDI notes the tune may use
  int style;                                 // 0 calm menu, 1 riding, 2 driving, 3 victory
  std::uint32_t seed;
};

// A short tune of eighth notes over the chords: mostly chord tones on strong beats,
// steps of the scale between, a rest now and then. The second half answers the first.
std::vector<std::pair<int, int>> Tune(const Song& s, Rng& r) {  // (eighth index, note or -1)
  std::vector<std::pair<int, int>> out;
  const int eighths = s.bars * 8;
  int deg = 3;
  std::vector<int> phrase;
  for (int e = 0; e < eighths / 2; ++e) {
    const auto& chord = s.chords[static_cast<std::size_t>((e / 8) % 4)];
    const bool strong = e % 4 == 0;
    int note;
    if (strong) {
      note = chord[static_cast<std::size_t>(r.Pick(3))] + 12;
      while (note < s.scale[0]) note += 12;
      // find the nearest scale degree to keep the walk going
      deg = 0;
      for (int i = 0; i < 7; ++i) {
        if (std::abs(s.scale[static_cast<std::size_t>(i)] - note) <
            std::abs(s.scale[static_cast<std::size_t>(deg)] - note))
          deg = i;
      }
    } else if (r.Unit() < 0.22f) {
      note = -1;
    } else {
      deg = std::clamp(deg + (r.Unit() < 0.5f ? -1 : 1) * (r.Unit() < 0.75f ? 1 : 2), 0, 6);
      note = s.scale[static_cast<std::size_t>(deg)];
    }
    phrase.push_back(note);
  }
  for (int e = 0; e < eighths; ++e) {
    int note = phrase[static_cast<std::size_t>(e % (eighths / 2))];
    // The answer ends on the root so the loop comes home before it starts over.
    if (e >= eighths / 2 && e >= eighths - 4) note = (e == eighths - 4) ? s.scale[0] : -1;
    out.emplace_back(e, note);
  }
  return out;
}

platform::AudioClipRef RenderSong(const std::string& name, const Song& s) {
  const float beat = 60.0f / s.bpm;
  const float bar = 4.0f * beat;
  // The accompaniment repeats with the four chords, so four bars of it are rendered
  // circularly and laid end to end: the tail of bar four rings into bar one either way.
  const int cycle = std::min(s.bars, 4);
  Buffer b(bar * static_cast<float>(cycle), true);
  Rng r(s.seed);
  std::uint32_t hit = s.seed * 100u;

  for (int i = 0; i < cycle; ++i) {
    const auto& ch = s.chords[static_cast<std::size_t>(i % 4)];
    const float t0 = bar * static_cast<float>(i);
    // Harmony.
    if (s.style == 0) {
      for (int n : ch) Pad(b, t0, bar - 0.05f, static_cast<float>(n), 0.10f);
      for (int k = 0; k < 4; ++k)
        Keys(b, t0 + beat * static_cast<float>(k), beat * 0.9f,
             static_cast<float>(ch[static_cast<std::size_t>(k % 3)] + (k == 3 ? 12 : 0)), 0.09f, 0.8f);
    } else if (s.style == 1) {
      for (int k = 0; k < 8; ++k)
        Pluck(b, t0 + beat * 0.5f * static_cast<float>(k),
              static_cast<float>(ch[static_cast<std::size_t>(k % 3)] + ((k / 3) % 2) * 12), 0.16f, ++hit,
              0.994f);
      for (int n : ch) Pad(b, t0, bar - 0.05f, static_cast<float>(n), 0.05f);
    } else if (s.style == 2) {
      for (int k = 0; k < 4; ++k) {
        for (int n : ch)
          Keys(b, t0 + beat * static_cast<float>(k) + (k % 2 ? beat * 0.5f : 0.0f), beat * 0.35f,
               static_cast<float>(n), 0.06f, 1.6f);
      }
    } else {
      for (int n : ch) Brass(b, t0, beat * 1.5f, static_cast<float>(n), 0.07f);
      for (int n : ch) Brass(b, t0 + beat * 2.5f, beat * 1.2f, static_cast<float>(n + 12), 0.05f);
      for (int k = 0; k < 4; ++k)
        Bell(b, t0 + beat * static_cast<float>(k),
             static_cast<float>(ch[static_cast<std::size_t>(k % 3)] + 24), 0.06f, 0.4f);
    }
    // Bass: root, with octave jumps when riding.
    const float root = static_cast<float>(ch[0] - 24 + (ch[0] - 24 < 33 ? 12 : 0));
    if (s.style == 0) {
      Bass(b, t0, beat * 1.8f, root, 0.32f);
      Bass(b, t0 + beat * 2, beat * 1.8f, root + 7, 0.28f);
    } else {
      for (int k = 0; k < 8; ++k)
        Bass(b, t0 + beat * 0.5f * static_cast<float>(k), beat * 0.42f,
             root + ((s.style == 2 && k % 2) ? 12.0f : 0.0f), 0.3f);
    }
    // Drums.
    for (int k = 0; k < 16; ++k) {
      const float t = t0 + beat * 0.25f * static_cast<float>(k);
      switch (s.style) {
        case 0:
          if (k == 0 || k == 10) Kick(b, t, 0.45f);
          if (k % 4 == 2) Hat(b, t, 0.05f, ++hit);
          if (k == 12) Snare(b, t, 0.12f, ++hit);
          break;
        case 1:
          if (k % 4 == 0) Kick(b, t, 0.7f);
          if (k == 4 || k == 12) Snare(b, t, 0.3f, ++hit);
          if (k % 2 == 0) Hat(b, t, k % 4 == 2 ? 0.12f : 0.06f, ++hit);
          break;
        case 2:
          if (k == 0 || k == 6 || k == 10) Kick(b, t, 0.75f);
          if (k == 4 || k == 12) Snare(b, t, 0.34f, ++hit);
          Hat(b, t, k % 2 ? 0.04f : 0.09f, ++hit, 0.018f);
          break;
        default:
          if (k % 8 == 0) Kick(b, t, 0.55f);
          if (k == 4 || k == 12) Clap(b, t, 0.22f, ++hit);
          if (k % 2 == 0) Hat(b, t, 0.06f, ++hit);
          break;
      }
    }
  }
  // The tune. Its second half repeats the first but for the ending, so when the song is
  // two accompaniment cycles long the shared notes go into the cycle before it is laid
  // out twice, and only the two endings are rendered on the whole song.
  const auto tune = Tune(s, r);
  const int half = s.bars * 4;  // eighths in half the song
  const bool twice = s.bars == 2 * cycle;
  auto play = [&](Buffer& into, int e, int note) {
    const float t = beat * 0.5f * static_cast<float>(e);
    switch (s.style) {
      case 0:
        Keys(into, t, beat * 0.45f, static_cast<float>(note + 12), 0.18f, 1.0f);
        break;
      case 1:
        Lead(into, t, beat * 0.4f, static_cast<float>(note), 0.12f);
        break;
      case 2:
        Lead(into, t, beat * 0.3f, static_cast<float>(note), 0.11f);
        Pluck(into, t, static_cast<float>(note + 12), 0.08f, s.seed * 1000u + static_cast<std::uint32_t>(e));
        break;
      default:
        Bell(into, t, static_cast<float>(note + 12), 0.16f, 0.5f);
        break;
    }
  };
  auto shared = [&](int e) { return twice && e < half - 4; };
  for (auto [e, note] : tune) {
    if (note >= 0 && shared(e)) play(b, e, note);
  }
  if (s.bars > cycle) {
    std::vector<float> one = std::move(b.s);
    b.s.clear();
    for (int k = 0; k < s.bars / cycle; ++k) b.s.insert(b.s.end(), one.begin(), one.end());
  }
  for (auto [e, note] : tune) {
    const bool repeat = twice && e >= half && e < 2 * half - 4;  // already in the cycle
    if (note >= 0 && !shared(e) && !repeat) play(b, e, note);
  }
  return Finish(name, b, 0.7f);
}

// ------------------------------------------------------------------ voices

struct Vowel {
  float f1, f2, f3;
};
constexpr Vowel kA{730, 1090, 2440}, kO{570, 840, 2410}, kU{300, 870, 2240}, kE{530, 1840, 2480},
    kI{270, 2290, 3010}, kAe{660, 1720, 2410}, kSchwa{500, 1500, 2500};

struct Syllable {
  float start, length;       // seconds
  float pitchFrom, pitchTo;  // times the speaker's base pitch
  Vowel from, to;
  float loudness = 1.0f;
};

// A vocal sound: a glottal pulse train with jitter and breath noise through three
// formant resonators sliding from one vowel to the next. Female voices have a higher
// base pitch and formants scaled up by 17 %.
void Speak(Buffer& b, const std::vector<Syllable>& syllables, float basePitch, bool female,
           std::uint32_t seed, float breath = 0.15f) {
  Rng r(seed);
  const float fs = female ? 1.17f : 1.0f;
  for (const Syllable& syl : syllables) {
    std::array<Biquad, 3> formant;
    // Real voices lose about 12 dB per octave above the formants; without this they buzz.
    Biquad tilt = Biquad::Make(3200.0f, 0.6f, 0), air = Biquad::Make(4500.0f, 0.7f, 0);
    float phase = 0.0f, jitter = 0.0f;
    int block = 0;
    b.Render(syl.start, syl.length, [&](float t) {
      const float u = t / syl.length;
      if (block-- <= 0) {  // formant glides are updated every 32 samples
        block = 32;
        const float k = u * u * (3 - 2 * u);
        formant[0].Set(fs * (syl.from.f1 + (syl.to.f1 - syl.from.f1) * k), 6.0f, 1);
        formant[1].Set(fs * (syl.from.f2 + (syl.to.f2 - syl.from.f2) * k), 9.0f, 1);
        formant[2].Set(fs * (syl.from.f3 + (syl.to.f3 - syl.from.f3) * k), 12.0f, 1);
        jitter = 0.97f * jitter + 0.03f * r.Noise();
      }
      const float f0 = basePitch * (syl.pitchFrom + (syl.pitchTo - syl.pitchFrom) * u) *
                       (1.0f + 0.02f * jitter + 0.012f * std::sin(kTau * 5.0f * t));
      phase += f0 / kRate;
      phase -= std::floor(phase);
      // Glottal flow derivative: a smooth opening, then a sharp closure.
      const float pulse =
          phase < 0.6f ? std::sin(kPi * phase / 0.6f) * 0.5f : -(1.0f - (phase - 0.6f) / 0.4f);
      const float src = pulse + breath * r.Noise();
      const float env = Gate(t, 0.03f, syl.length - 0.08f, 0.08f) * syl.loudness;
      const float voiced = formant[0](src) * 1.0f + formant[1](src) * 0.6f + formant[2](src) * 0.3f;
      return env * air(tilt(voiced));
    });
  }
}

platform::AudioClipRef Voice(const std::string& name, float seconds, std::vector<Syllable> syl, bool female,
                             std::uint32_t seed, float breath = 0.15f) {
  Buffer b(seconds, false);
  Speak(b, syl, female ? 230.0f : 125.0f, female, seed, breath);
  return Finish(name, b, 0.8f);
}

// ------------------------------------------------------------------ effects

platform::AudioClipRef Click() {
  Buffer b(0.06f, false);
  Rng r(11);
  b.Render(0.0f, 0.06f, [&](float t) {
    return std::exp(-t / 0.012f) * (std::sin(kTau * 1650.0f * t) + 0.4f * std::sin(kTau * 3300.0f * t)) +
           0.3f * r.Noise() * std::exp(-t / 0.002f);
  });
  return Finish("Click", b, 0.6f);
}

platform::AudioClipRef Spin() {  // a peg flicking the wheel's pointer: a dry wooden tick
  Buffer b(0.05f, false);
  Rng r(12);
  Biquad bp = Biquad::Make(2600.0f, 3.0f, 1);
  b.Render(0.0f, 0.05f, [&](float t) {
    return 1.5f * bp(r.Noise()) * std::exp(-t / 0.006f) +
           0.5f * std::sin(kTau * 950.0f * t) * std::exp(-t / 0.01f);
  });
  return Finish("Spin", b, 0.6f);
}

// Chain over the sprockets at a steady cadence: a whirring hum that swells with each
// push on the pedals, with a soft tick for every link.
platform::AudioClipRef Pedalling() {
  Buffer b(1.0f, true);
  Rng r(13);
  Biquad bp = Biquad::Make(900.0f, 1.5f, 1);
  b.Render(0.0f, 1.0f, [&](float t) {
    const float push = 0.55f + 0.45f * std::pow(std::sin(kPi * 2.0f * t), 2.0f);  // two pushes a turn
    return push * 0.5f * bp(r.Noise()) + 0.06f * std::sin(kTau * 120.0f * t) * push;
  });
  for (int k = 0; k < 24; ++k) {  // 24 links a second
    Rng rk(100u + static_cast<std::uint32_t>(k));
    Biquad hp = Biquad::Make(3000.0f, 2.0f, 1);
    b.Render(static_cast<float>(k) / 24.0f, 0.02f,
             [&](float t) { return 0.5f * hp(rk.Noise()) * std::exp(-t / 0.003f); });
  }
  return Finish("Pedalling", b, 0.6f);
}

// The freehub's pawls clicking over the ratchet while coasting: a fast, bright tick.
platform::AudioClipRef Freewheel() {
  Buffer b(0.5f, true);
  for (int k = 0; k < 15; ++k) {  // 30 clicks a second
    Rng r(200u + static_cast<std::uint32_t>(k));
    Biquad bp = Biquad::Make(4200.0f, 4.0f, 1);
    const float vel = 0.8f + 0.2f * static_cast<float>(k % 3) / 2.0f;
    b.Render(static_cast<float>(k) / 30.0f, 0.015f, [&](float t) {
      return vel * (bp(r.Noise()) * 2.0f + 0.4f * std::sin(kTau * 2800.0f * t)) * std::exp(-t / 0.0025f);
    });
  }
  return Finish("Freewheel", b, 0.5f);
}

// A tyre hitting the ground: a rubbery low thump with a little grit.
platform::AudioClipRef TyreHit(const std::string& name, float pitch, std::uint32_t seed) {
  Buffer b(0.3f, false);
  Rng r(seed);
  Biquad lp = Biquad::Make(600.0f * pitch, 0.8f, 0);
  float phase = 0.0f;
  b.Render(0.0f, 0.3f, [&](float t) {
    phase += pitch * (55.0f + 60.0f * std::exp(-t / 0.03f)) / kRate;
    return std::exp(-t / 0.08f) * std::sin(kTau * phase) + 0.5f * lp(r.Noise()) * std::exp(-t / 0.03f);
  });
  return Finish(name, b, 0.8f);
}

// The frame knocking: a hollow metal clank of inharmonic tube modes over a thump.
platform::AudioClipRef FrameHit() {
  Buffer b(0.5f, false);
  Rng r(17);
  b.Render(0.0f, 0.5f, [&](float t) {
    const float clank = 0.5f * std::sin(kTau * 523.0f * t) * std::exp(-t / 0.12f) +
                        0.35f * std::sin(kTau * 1377.0f * t) * std::exp(-t / 0.07f) +
                        0.2f * std::sin(kTau * 2291.0f * t) * std::exp(-t / 0.04f);
    return clank + 0.6f * std::sin(kTau * 90.0f * t) * std::exp(-t / 0.05f) +
           0.3f * r.Noise() * std::exp(-t / 0.004f);
  });
  return Finish("FrameHit", b, 0.8f);
}

platform::AudioClipRef Checkpoint() {  // two rising bell notes
  Buffer b(1.2f, false);
  Bell(b, 0.0f, 88.0f, 0.5f, 0.35f);   // E6
  Bell(b, 0.11f, 95.0f, 0.5f, 0.45f);  // B6
  return Finish("Checkpoint", b, 0.7f);
}

// Water: a burst of falling noise, then scattered bubbles rising in pitch.
platform::AudioClipRef Splash() {
  Buffer b(1.0f, false);
  Rng r(19);
  Biquad lp = Biquad::Make(3000.0f, 0.7f, 0);
  int block = 0;
  b.Render(0.0f, 1.0f, [&](float t) {
    if (block-- <= 0) {
      block = 64;
      lp.Set(4000.0f * std::exp(-t / 0.25f) + 300.0f, 0.9f, 0);
    }
    return 1.2f * lp(r.Noise()) * Env(t, 0.01f, 0.22f);
  });
  for (int k = 0; k < 14; ++k) {
    const float t0 = r.Range(0.05f, 0.7f), f = r.Range(500.0f, 1400.0f);
    b.Render(t0, 0.06f, [&](float t) {
      return 0.25f * std::sin(kTau * f * (1.0f + 6.0f * t) * t) * std::exp(-t / 0.02f);
    });
  }
  return Finish("Splash", b, 0.75f);
}

platform::AudioClipRef LevelComplete() {  // brass arpeggio up to a held major chord
  Buffer b(2.8f, false);                  // long enough for the bells to ring out
  const float notes[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) Brass(b, 0.13f * static_cast<float>(i), 0.12f, notes[i], 0.3f);
  for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) Brass(b, 0.55f, 1.1f, n, 0.2f);
  for (float n : {84.0f, 88.0f, 91.0f, 96.0f}) Bell(b, 0.55f + (n - 84.0f) * 0.012f, n, 0.08f, 0.6f);
  Kick(b, 0.55f, 0.5f);
  Rng r(23);
  Biquad hp = Biquad::Make(6000.0f, 0.7f, 2);
  b.Render(0.55f, 1.5f, [&](float t) { return 0.08f * hp(r.Noise()) * std::exp(-t / 0.4f); });  // cymbal
  return Finish("LevelComplete", b, 0.8f);
}

platform::AudioClipRef Respawn() {  // a rising shimmer: the rider reappears
  Buffer b(0.8f, false);
  float phase = 0.0f;
  b.Render(0.0f, 0.8f, [&](float t) {
    phase += (300.0f + 1500.0f * t * t) / kRate;
    const float x = std::sin(kTau * phase) + 0.5f * std::sin(kTau * phase * 2.01f) +
                    0.25f * std::sin(kTau * phase * 3.02f);
    return x * Gate(t, 0.05f, 0.55f, 0.25f) * (0.6f + 0.4f * std::sin(kTau * 18.0f * t));
  });
  Bell(b, 0.5f, 96.0f, 0.25f, 0.25f);
  return Finish("Respawn", b, 0.7f);
}

// A small crowd: a dozen voices on open vowels, and applause.
platform::AudioClipRef Cheer() {
  Buffer b(2.2f, false);
  Rng r(29);
  const Vowel vowels[] = {kA, kE, kO, kAe};
  for (int v = 0; v < 10; ++v) {
    const bool female = v % 2 == 1;
    const float start = r.Range(0.0f, 0.25f), len = r.Range(1.0f, 1.5f), up = r.Range(1.1f, 1.4f);
    const Vowel from = vowels[r.Pick(4)], to = vowels[r.Pick(4)];
    Speak(b, {{start, len, up, up * 0.85f, from, to, r.Range(0.5f, 1.0f)}},
          r.Range(0.85f, 1.25f) * (female ? 240.0f : 130.0f), female, 300u + static_cast<std::uint32_t>(v),
          0.3f);
  }
  for (int c = 0; c < 70; ++c)
    Clap(b, r.Range(0.1f, 2.0f), r.Range(0.05f, 0.12f), 400u + static_cast<std::uint32_t>(c));
  return Finish("Cheer", b, 0.75f);
}

// The start countdown: a clean square-ish tone per digit, and a longer one an octave up
// for "GO!".
platform::AudioClipRef CountdownTone(const std::string& name, float note, float len) {
  Buffer b(len + 0.1f, false);
  const float f = Midi(note);
  b.Render(0.0f, len + 0.1f, [&](float t) {
    const float x = Sin(f * t) + 0.3f * Sin(3.0f * f * t) + 0.12f * Sin(5.0f * f * t);
    return x * Gate(t, 0.004f, len, 0.08f);
  });
  return Finish(name, b, 0.7f);
}

// Rushing air past the ears: low-passed noise with slow gusts, rendered with an
// equal-power cross-fade over its own start so the loop has no seam. Its pitch and volume
// follow the bicycle's speed.
platform::AudioClipRef Wind() {
  constexpr float kLength = 4.0f, kFade = 0.5f;
  Buffer b(kLength, true);
  Rng r(41);
  Biquad lp = Biquad::Make(700.0f, 0.6f, 0);
  Biquad bp = Biquad::Make(1800.0f, 1.2f, 1);
  b.Render(0.0f, kLength + kFade, [&](float t) {
    const float fade = t < kFade     ? std::sin(0.5f * kPi * t / kFade)
                       : t > kLength ? std::cos(0.5f * kPi * (t - kLength) / kFade)
                                     : 1.0f;
    // Whole cycles in the loop's length (0.5 and 1.25 Hz), so the gusts join too.
    const float gust = 0.75f + 0.15f * std::sin(kTau * 0.5f * t) + 0.1f * std::sin(kTau * 1.25f * t);
    const float n = r.Noise();
    return fade * gust * (lp(n) + 0.25f * bp(n));
  });
  return Finish("Wind", b, 0.6f);
}

// Tyres and frame meeting the ground after a drop: a low thud with a gravelly crunch.
platform::AudioClipRef Landing() {
  Buffer b(0.45f, false);
  Rng r(43);
  Biquad lp = Biquad::Make(900.0f, 0.7f, 0);
  float phase = 0.0f;
  b.Render(0.0f, 0.45f, [&](float t) {
    phase += (48.0f + 70.0f * std::exp(-t / 0.04f)) / kRate;
    return 0.9f * std::exp(-t / 0.11f) * std::sin(kTau * phase) + 0.6f * lp(r.Noise()) * std::exp(-t / 0.05f);
  });
  return Finish("Landing", b, 0.85f);
}

// ------------------------------------------------------------------ the catalogue

using Maker = std::function<platform::AudioClipRef()>;
struct Recipe {
  std::string name;
  bool loop;
  Maker make;
};

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> kRecipes = [] {
    std::vector<Recipe> v;
    auto song = [&](const std::string& name, Song s) {
      v.push_back({name, true, [name, s] { return RenderSong(name, s); }});
    };
    auto add = [&](const std::string& name, bool loop, Maker m) { v.push_back({name, loop, std::move(m)}); };
    // Music: calm and warm for the menu, two riding moods, and a bright victory loop.
    song("MainMenu", {96,
                      8,
                      {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}},
                      {72, 74, 76, 79, 81, 84, 86},
                      0,
                      1});
    // The menu's sounds first: a start in the background makes them in this order.
    add("Click", false, Click);
    add("Spin", false, Spin);
    song("GamePlay", {124,
                      8,
                      {{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}},
                      {69, 72, 74, 76, 79, 81, 84},
                      1,
                      2});
    song("GamePlay1", {140,
                       8,
                       {{{62, 65, 69}, {55, 59, 62}, {62, 65, 69}, {60, 64, 67}}},
                       {62, 64, 65, 67, 69, 71, 74},
                       2,
                       3});
    song("GameWinPanel", {112,
                          4,
                          {{{53, 57, 60}, {58, 62, 65}, {60, 64, 67}, {53, 57, 60}}},
                          {65, 67, 69, 72, 74, 77, 79},
                          3,
                          4});
    add("Pedalling", true, Pedalling);
    add("Freewheel", true, Freewheel);
    add("TyreHitFront", false, [] { return TyreHit("TyreHitFront", 1.15f, 31); });
    add("TyreHitRear", false, [] { return TyreHit("TyreHitRear", 0.9f, 37); });
    add("FrameHit", false, FrameHit);
    add("Checkpoint", false, Checkpoint);
    add("Splash", false, Splash);
    add("LevelComplete", false, LevelComplete);
    add("Respawn", false, Respawn);
    add("Cheer", false, Cheer);
    add("CountdownBeep", false, [] { return CountdownTone("CountdownBeep", 76.0f, 0.16f); });  // E5
    add("CountdownGo", false, [] { return CountdownTone("CountdownGo", 88.0f, 0.5f); });       // E6
    add("Wind", true, Wind);
    add("Landing", false, Landing);
    // Rider voices. Hurt: "ow!" and "ugh"; celebration: "yeah!" and "woo-hoo!".
    for (bool female : {false, true}) {
      const std::string who = female ? "Female" : "Male";
      const std::uint32_t s = female ? 50 : 40;
      add("Hurt" + who + "1", false, [=] {
        return Voice("Hurt" + who + "1", 0.6f, {{0.0f, 0.5f, 1.5f, 0.95f, kA, kU}}, female, s + 1, 0.2f);
      });
      add("Hurt" + who + "2", false, [=] {
        return Voice("Hurt" + who + "2", 0.45f, {{0.0f, 0.35f, 1.2f, 0.8f, kSchwa, kSchwa}}, female, s + 2,
                     0.35f);
      });
      add("Celebrate" + who + "1", false, [=] {
        return Voice("Celebrate" + who + "1", 0.75f, {{0.0f, 0.65f, 1.2f, 1.45f, kI, kAe}}, female, s + 3);
      });
      add("Celebrate" + who + "2", false, [=] {
        return Voice("Celebrate" + who + "2", 0.9f,
                     {{0.0f, 0.3f, 1.3f, 1.5f, kU, kO}, {0.35f, 0.5f, 1.6f, 1.3f, kU, kO}}, female, s + 4);
      });
    }
    // Lines on taking a seat: "hup!" and "o-kay".
    add("Sit1", false, [] {
      return Voice("Sit1", 0.25f, {{0.0f, 0.18f, 1.1f, 0.9f, kSchwa, kU}}, false, 61, 0.4f);
    });
    add("Sit2", false, [] {
      return Voice("Sit2", 0.6f, {{0.0f, 0.22f, 1.0f, 1.05f, kO, kO}, {0.22f, 0.34f, 1.2f, 0.95f, kE, kI}},
                   false, 62);
    });
    // Lines on a speed boost: "whoo!", "yah!" and "go!".
    add("Boost1", false, [] { return Voice("Boost1", 0.7f, {{0.0f, 0.6f, 1.2f, 1.8f, kU, kU}}, false, 71); });
    add("Boost2", false, [] {
      return Voice("Boost2", 0.45f, {{0.0f, 0.38f, 1.5f, 1.2f, kI, kA}}, true, 72);
    });
    add("Boost3", false, [] {
      return Voice("Boost3", 0.4f, {{0.0f, 0.32f, 1.4f, 1.1f, kSchwa, kO}}, false, 73);
    });
    return v;
  }();
  return kRecipes;
}

}  // namespace

SoundBank::SoundBank() { ResetEntries(); }

void SoundBank::ResetEntries() {
  allMade_ = false;
  entries_.clear();
  for (const Recipe& r : Recipes()) entries_.push_back(std::make_unique<Entry>(r.name));
}

void SoundBank::UseCache(std::filesystem::path folder) {
  cacheFolder_ = std::move(folder);
  index_ = std::make_unique<Index>();
}

void SoundBank::UseLengthsOnly(bool on) {
  if (on == lengthsOnly_) return;
  lengthsOnly_ = on;
  if (on) return;  // clips already made have their samples, and their lengths
  // Clips made without samples are made again, with them, when next asked for.
  bool any = false;
  for (const auto& e : entries_) any |= e->clip && e->clip->floatData().empty() && e->clip->samples() > 0;
  if (any) ResetEntries();
}

platform::AudioClipRef SoundBank::FromIndex(std::size_t i) {
  Index& index = *index_;
  std::call_once(index.once, [&] {
    if (cacheFolder_.empty()) return;
    if (auto clips = SoundBankCache::LoadLengths(cacheFolder_ / CacheFileName(), Names()))
      index.clips = std::move(*clips);
  });
  return i < index.clips.size() ? index.clips[i] : nullptr;
}

SoundBank& SoundBank::Shared() {
  static SoundBank bank;
  return bank;
}

const std::vector<std::string>& SoundBank::Names() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> out;
    for (const auto& r : Recipes()) out.push_back(r.name);
    return out;
  }();
  return kNames;
}

bool SoundBank::Loops(std::string_view name) {
  for (const auto& r : Recipes()) {
    if (r.name == name) return r.loop;
  }
  return false;
}

platform::AudioClipRef SoundBank::Clip(std::string_view name) {
  const auto& recipes = Recipes();
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    if (recipes[i].name != name) continue;
    if (background_) return entries_[i]->later;
    return Make(i);
  }
  platform::Log::Warning("Sound bank: no sound named '" + std::string(name) + "'");
  return nullptr;
}

platform::AudioClipRef SoundBank::Make(std::size_t i) {
  Entry& e = *entries_[i];
  std::call_once(e.once, [&] {
    platform::AudioClipRef clip = lengthsOnly_ ? FromIndex(i) : nullptr;
    Keep(e, clip ? std::move(clip) : Recipes()[i].make());
  });
  return e.clip;
}

void SoundBank::Keep(Entry& e, platform::AudioClipRef clip) {
  e.clip = std::move(clip);
  e.later->Fill(e.clip);
}

std::string SoundBank::CacheFileName() { return std::string("sounds-") + CRANKED_SYNTH_VERSION + ".bin"; }

void SoundBank::Prefetch() {
  if (allMade_ || prefetch_.valid()) return;
  background_ = true;
  prefetch_ = std::async(std::launch::async, [this] {
    try {
      MakeAll(true);
    } catch (const std::exception& e) {  // nobody may wait for it: the sounds not made stay silent
      platform::Log::Warning(std::string("Sound bank: cannot make the sounds: ") + e.what());
      throw;
    }
  });
}

void SoundBank::WaitForPrefetch() {
  if (prefetch_.valid()) prefetch_.wait();
}

void SoundBank::SynthesiseAll() {
  if (prefetch_.valid()) prefetch_.get();
  if (!allMade_) MakeAll(false);
}

void SoundBank::MakeAll(bool background) {
  if (background) platform::WorkerThreads::LowerPriority();
  const auto& names = Names();
  const std::filesystem::path cacheFile =
      cacheFolder_.empty() ? std::filesystem::path() : cacheFolder_ / CacheFileName();
  if (lengthsOnly_ && FromIndex(0)) {
    for (std::size_t i = 0; i < names.size(); ++i) Make(i);
    allMade_ = true;
    return;
  }
  if (!cacheFile.empty()) {
    if (auto clips = SoundBankCache::Load(cacheFile, names)) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        Entry& e = *entries_[i];
        std::call_once(e.once, [&] { Keep(e, std::move((*clips)[i])); });
      }
      allMade_ = true;
      return;
    }
  }
  // In Names() order: the long music loops near the front start on their own threads at
  // once. In the background only the cores the game thread leaves are used (its own core,
  // shared, at a lower priority): eight threads on one core would take eight ninths of it.
  const unsigned cores = background ? platform::WorkerThreads::Spare() : std::thread::hardware_concurrency();
  const unsigned workers = std::max(1u, std::min(8u, cores));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      if (background) platform::WorkerThreads::LowerPriority();
      for (std::size_t i = next++; i < names.size(); i = next++) Make(i);
    });
  }
  for (auto& t : pool) t.join();
  allMade_ = true;
  if (!cacheFile.empty()) {
    std::vector<platform::AudioClipRef> clips;
    for (std::size_t i = 0; i < names.size(); ++i) clips.push_back(Make(i));
    if (!SoundBankCache::Save(cacheFile, clips))
      platform::Log::Info("sound bank: cannot keep a cache in " + cacheFolder_.string());
  }
}

const std::vector<std::string>& SoundBank::HurtCries(bool female) {
  static const std::vector<std::string> kMale{"HurtMale1", "HurtMale2"};
  static const std::vector<std::string> kFemale{"HurtFemale1", "HurtFemale2"};
  return female ? kFemale : kMale;
}

const std::vector<std::string>& SoundBank::CelebrationCries(bool female) {
  static const std::vector<std::string> kMale{"CelebrateMale1", "CelebrateMale2"};
  static const std::vector<std::string> kFemale{"CelebrateFemale1", "CelebrateFemale2"};
  return female ? kFemale : kMale;
}

const std::vector<std::string>& SoundBank::SitLines() {
  static const std::vector<std::string> kLines{"Sit1", "Sit2"};
  return kLines;
}

const std::vector<std::string>& SoundBank::BoostLines() {
  static const std::vector<std::string> kLines{"Boost1", "Boost2", "Boost3"};
  return kLines;
}

}  // namespace cranked
