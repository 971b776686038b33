/*
 * Builds short sounds by summing synthetic voices into a float buffer, then turns them into 16-bit
 * mono WAV files. A static table pairs a resource path with a length and a function that adds the
 * voices. Render finds the entry, runs that function on a silent Track, lets Finish filter, fade
 * and scale the result, and only then rounds to integers. WriteResources does this for each entry
 * and wraps the samples with Wav. Noise generators are made per voice from fixed seeds, so no
 * state passes from one sound to the next.
 */
#include "tools/sounds/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>

namespace sounds {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A mono buffer of float samples, built up by adding voices at times in seconds.
class Track {
 public:
  explicit Track(float seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}
  size_t Size() const { return samples_.size(); }
  float& At(size_t i) { return samples_[i]; }
  // Samples past the end are dropped, so a voice may outlast its track. The second note of
  // Default_Open_Menu would end at 0.07 + 0.48 = 0.55 s in a 0.5 s track; the fade in Finish hides
  // the cut.
  void Add(size_t i, float v) {
    if (i < samples_.size()) samples_[i] += v;
  }
  std::vector<float>& Samples() { return samples_; }

 private:
  std::vector<float> samples_;
};

// Seconds to a sample index, rounded down. Negative times become 0 first, since converting a
// negative float to size_t is undefined.
size_t Index(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }

// Deterministic noise: the same sequence on every run and machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    // The multiplication wraps modulo 2^32 by the rules of unsigned arithmetic, which the sequence
    // relies on; a signed type would overflow.
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, so the
    // result lies in [-1, 1).
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_;
};

// Attack linearly, then decay exponentially with time constant `decay`; a few milliseconds of
// release at the end so that no voice stops with a click.
float Envelope(float t, float length, float attack, float decay) {
  if (t < 0 || t >= length) return 0;
  float e = attack > 0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
  // Very short voices get a quarter of their length instead of 4 ms: a 0.012 s click releases over
  // 0.003 s, which leaves room for its attack and decay.
  const float release = std::min(0.004f, length / 4);
  if (length - t < release) e *= (length - t) / release;
  return e;
}

enum class Wave { Sine, Triangle, Square, Saw };

// One sample of the wave at `phase` in radians. Each shape repeats every 2 pi, which lets Play
// wrap the phase without a jump.
float Shape(Wave wave, float phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(phase);
    case Wave::Triangle:
      // asin(sin) folds the phase into a straight-sided wave between -pi/2 and pi/2; the factor
      // scales that to -1 to 1.
      return std::asin(std::sin(phase)) * (2 / std::numbers::pi_v<float>);
    case Wave::Square:  // a few odd harmonics: soft, without aliasing
      return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7) * 0.9f;
    case Wave::Saw:
      return (std::sin(phase) - std::sin(2 * phase) / 2 + std::sin(3 * phase) / 3 - std::sin(4 * phase) / 4 +
              std::sin(5 * phase) / 5) * 0.6f;
  }
  return 0;
}

// One pitched voice. The sounds below fill it by position, so a field inserted or moved here
// silently changes the meaning of their numbers.
struct Tone {
  float from = 440, to = 440;  // Hz, glided exponentially over the length
  float length = 0.2f;
  float amp = 0.5f;
  float attack = 0.002f, decay = 0.08f;
  Wave wave = Wave::Sine;
  float vibrato = 0, vibratoRate = 6;  // depth as a fraction of the pitch
};

// Adds the tone to what the track already holds, starting at `at` seconds. The glide divides by
// `from` and by the length and takes a power of the ratio, so both pitches must be above zero.
void Play(Track& track, float at, const Tone& tone) {
  const size_t start = Index(at), n = Index(tone.length);
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Equal times cover equal musical intervals: 880 to 520 Hz passes about 676 Hz halfway, not
    // 700.
    float f = tone.from * std::pow(tone.to / tone.from, t / tone.length);
    if (tone.vibrato > 0) f *= 1 + tone.vibrato * std::sin(kTwoPi * tone.vibratoRate * t);
    // The phase is summed step by step because the pitch changes; computing it from f * t would
    // bend the glide and the vibrato out of tune. Wrapping it keeps the float small enough to stay
    // precise.
    phase += kTwoPi * f / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    track.Add(start + i, tone.amp * Envelope(t, tone.length, tone.attack, tone.decay) * Shape(tone.wave, phase));
  }
}

// One voice of filtered noise, also filled by position. Voices with the same seed draw the same
// noise, so sounds that should differ in grain take different seeds.
struct Hiss {
  float length = 0.1f;
  float amp = 0.4f;
  float attack = 0.001f, decay = 0.03f;
  float lowpass = 8000, highpass = 200;  // Hz, one pole each; lowpass glides to `lowpassEnd`
  float lowpassEnd = 0;                 // 0: no glide
  uint32_t seed = 1;
};

// The smoothing factor of a one-pole low-pass at `hz`: near 0 for a low cutoff, near 1 for a high
// one.
float Pole(float hz) { return 1 - std::exp(-kTwoPi * hz / kRate); }

void Play(Track& track, float at, const Hiss& hiss) {
  Noise noise(hiss.seed);
  const size_t start = Index(at), n = Index(hiss.length);
  float low = 0, lowOfHigh = 0;
  const float h = Pole(hiss.highpass);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Worked out per sample because the cutoff may glide; the high-pass factor is fixed and is
    // computed once before the loop.
    const float cutoff = hiss.lowpassEnd > 0 ? hiss.lowpass * std::pow(hiss.lowpassEnd / hiss.lowpass, t / hiss.length) : hiss.lowpass;
    low += Pole(cutoff) * (noise.Next() - low);
    lowOfHigh += h * (low - lowOfHigh);
    // Subtracting the slow-moving part of the low-passed noise is the high-pass: what is left lies
    // between the two cutoffs.
    track.Add(start + i, hiss.amp * Envelope(t, hiss.length, hiss.attack, hiss.decay) * (low - lowOfHigh));
  }
}

// Struck metal or glass: inharmonic partials, the higher ones dying sooner.
void Bell(Track& track, float at, float hz, float amp, float decay, std::initializer_list<float> ratios = {1, 2.76f, 5.4f, 8.93f}) {
  float weight = 1;
  for (float ratio : ratios) {
    // Each partial lasts five time constants of the fundamental, by when even the slowest has
    // fallen below 1%. Dividing by the root of the ratio makes a partial at 4 times the pitch die
    // twice as fast.
    Play(track, at, Tone{hz * ratio, hz * ratio, decay * 5, amp * weight, 0.001f, decay / std::sqrt(ratio), Wave::Sine});
    weight *= 0.55f;
  }
}

// A plucked string (Karplus-Strong), its noise seeded by the pitch.
void Pluck(Track& track, float at, float hz, float amp, float length, float damping = 0.996f) {
  // The ring holds one period of the string, so its length sets the pitch, rounded down to whole
  // samples. At least two are needed for the averaging below to have a neighbour.
  const auto period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  std::vector<float> ring(period);
  Noise noise(static_cast<uint32_t>(hz * 100));
  for (float& v : ring) v = noise.Next();
  const size_t start = Index(at), n = Index(length);
  for (size_t i = 0; i < n; ++i) {
    const size_t k = i % period;
    const float out = ring[k];
    // Each pass averages a sample with its neighbour, which takes the high frequencies out first
    // and turns the noise into a mellow tone. `damping` is applied once per period and must stay
    // below 1 for the string to die away.
    ring[k] = damping * 0.5f * (ring[k] + ring[(k + 1) % period]);
    const float t = static_cast<float>(i) / kRate;
    track.Add(start + i, amp * out * Envelope(t, length, 0.001f, length));
  }
}

// MIDI note number to Hz in equal temperament: 69 is 440 Hz, and 12 more doubles it, so 81 is 880
// Hz.
float Note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// ---- the interface sounds ----

void Click(Track& t, float hz) {
  Play(t, 0, Hiss{0.012f, 0.5f, 0.0005f, 0.003f, 9000, 2500, 0, 7});
  Play(t, 0, Tone{hz, hz * 0.8f, 0.05f, 0.35f, 0.0005f, 0.012f});
}

void SoftClick(Track& t, float hz) { Play(t, 0, Tone{hz, hz * 0.92f, 0.07f, 0.45f, 0.002f, 0.018f, Wave::Triangle}); }

// Two or more notes one after the other: rising opens, falling closes.
void Chime(Track& t, std::initializer_list<int> notes, float step, float decay = 0.12f, Wave wave = Wave::Sine) {
  float at = 0;
  for (int n : notes) {
    Play(t, at, Tone{Note(n), Note(n), decay * 4, 0.35f, 0.002f, decay, wave});
    // A faint octave above each note, half as long and decaying twice as fast, brightens the start
    // without changing the pitch heard.
    Play(t, at, Tone{Note(n) * 2, Note(n) * 2, decay * 2, 0.08f, 0.002f, decay / 2, wave});
    at += step;
  }
}

// Paper or cloth: a puff of filtered noise.
void Swish(Track& t, float at, float length, float from, float to, uint32_t seed, float amp = 0.5f) {
  // The puff swells for about a third of its length: at 0.2 s it peaks at 0.07 s. `from` and `to`
  // glide the low-pass, so a rising pair sounds like opening and a falling one like closing.
  Play(t, at, Hiss{length, amp, length * 0.35f, length * 0.3f, from, 300, to, seed});
}

// A wooden knock: a low thump with a short body.
void Knock(Track& t, float at, float hz, float amp = 0.6f) {
  // The pitch drops from 1.6 times `hz` to `hz`, so a 90 Hz thud starts at 144 Hz; the drop gives
  // the blow its weight.
  Play(t, at, Tone{hz * 1.6f, hz, 0.12f, amp, 0.001f, 0.03f, Wave::Sine});
  Play(t, at, Hiss{0.03f, amp * 0.5f, 0.0005f, 0.008f, 2500, 150, 0, 3});
}

// A tab: a plucked note and its fifth, each scene its own pitch.
void Tab(Track& t, int note) {
  Pluck(t, 0, Note(note), 0.5f, 0.35f);
  Pluck(t, 0.045f, Note(note + 7), 0.35f, 0.3f);
}

// Coins: bright pings scattered over a few tenths of a second.
void Coins(Track& t) {
  const float times[] = {0, 0.05f, 0.09f, 0.16f, 0.2f, 0.27f, 0.33f};
  const float pitches[] = {2637, 3136, 2794, 3520, 2960, 3322, 3951};
  // The count matches both arrays above, which pair a time with a pitch by index; change all three
  // together.
  for (int i = 0; i < 7; ++i) Bell(t, times[i], pitches[i], 0.22f, 0.05f, {1, 1.51f, 2.37f});
  Knock(t, 0, 220, 0.2f);
}

// A door or lid: a creak (a gliding buzz) and a thud.
void Door(Track& t, bool opening) {
  Play(t, 0, Tone{opening ? 180.0f : 260.0f, opening ? 260.0f : 160.0f, 0.28f, 0.12f, 0.04f, 0.2f, Wave::Saw, 0.03f, 23});
  // The thud lands just before the creak ends at 0.28 s when opening, and earlier when closing, so
  // the two overlap.
  Knock(t, opening ? 0.26f : 0.2f, 90, 0.7f);
}

// A sound of the table. `seconds` fixes the size of the track, whatever `make` adds to it.
struct Entry {
  std::string path;
  float seconds;
  std::function<void(Track&)> make;
};

// Declared ahead because the table refers to it before its definition.
void Theme(Track& t);

// Built on the first call and then kept, so references and iterators into it stay valid and
// separate calls can be compared.
const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = {
      {"sfx/Chests_Open_Tab", 0.5f, [](Track& t) { Door(t, true); }},
      {"sfx/Crafting_Alchemist_Open_Menu", 0.55f,
       [](Track& t) {  // bubbles
         const float at[] = {0, 0.07f, 0.15f, 0.21f, 0.3f};
         const float hz[] = {420, 610, 520, 760, 680};
         for (int i = 0; i < 5; ++i) Play(t, at[i], Tone{hz[i], hz[i] * 1.9f, 0.09f, 0.35f, 0.003f, 0.04f});
       }},
      {"sfx/Crafting_Armorsmith_Open_Menu", 0.7f,
       [](Track& t) {  // the anvil, twice
         Bell(t, 0, 820, 0.35f, 0.09f, {1, 1.47f, 2.09f, 2.56f, 3.9f});
         Bell(t, 0.2f, 780, 0.25f, 0.08f, {1, 1.47f, 2.09f, 2.56f, 3.9f});
         Knock(t, 0, 140, 0.3f);
       }},
      {"sfx/Crafting_Jeweler_Open_Menu", 0.7f,
       [](Track& t) {  // sparkles
         for (int i = 0; i < 4; ++i) Bell(t, 0.06f * static_cast<float>(i), Note(88 + 3 * i), 0.18f, 0.08f);
       }},
      {"sfx/Crafting_Open_Tab", 0.4f, [](Track& t) { Tab(t, 60); }},
      {"sfx/Crafting_Tailor_Open_Menu", 0.45f,
       [](Track& t) {  // cloth
         Swish(t, 0, 0.18f, 3000, 6000, 11);
         // Starts 0.02 s before the first swish ends, so the two run together as one movement.
         Swish(t, 0.16f, 0.2f, 5000, 2500, 12, 0.4f);
       }},
      {"sfx/Crafting_Weaponsmith_Open_Menu", 0.8f,
       [](Track& t) {  // a blade drawn, then its ring
         Swish(t, 0, 0.15f, 4000, 9000, 13, 0.35f);
         Bell(t, 0.12f, 1240, 0.3f, 0.12f, {1, 2.32f, 4.25f, 6.63f});
       }},
      {"sfx/Default_Back", 0.2f, [](Track& t) { Play(t, 0, Tone{880, 520, 0.12f, 0.4f, 0.002f, 0.05f, Wave::Triangle}); }},
      {"sfx/Default_Click", 0.1f, [](Track& t) { Click(t, 2200); }},
      {"sfx/Default_Close_Menu", 0.5f, [](Track& t) { Chime(t, {76, 69}, 0.07f); }},
      {"sfx/Default_Open_Menu", 0.5f, [](Track& t) { Chime(t, {69, 76}, 0.07f); }},
      {"sfx/Default_Soft_Click_High", 0.1f, [](Track& t) { SoftClick(t, 1760); }},
      {"sfx/Default_Soft_Click_Low", 0.1f, [](Track& t) { SoftClick(t, 880); }},
      {"sfx/Duels_Close_Menu", 0.6f,
       [](Track& t) {
         Knock(t, 0, 70, 0.8f);
         Play(t, 0.02f, Tone{Note(55), Note(50), 0.45f, 0.25f, 0.02f, 0.2f, Wave::Saw});
       }},
      {"sfx/Duels_Open_Menu", 0.6f,
       [](Track& t) {  // a drum and a brassy call
         Knock(t, 0, 70, 0.8f);
         Play(t, 0.02f, Tone{Note(50), Note(55), 0.45f, 0.25f, 0.02f, 0.2f, Wave::Saw});
         Play(t, 0.02f, Tone{Note(57), Note(62), 0.45f, 0.15f, 0.02f, 0.2f, Wave::Saw});
       }},
      {"sfx/Guild_Open_Tab", 0.6f,
       [](Track& t) {  // a horn: a fifth, swelling
         Play(t, 0, Tone{Note(55), Note(55), 0.5f, 0.3f, 0.06f, 0.25f, Wave::Saw, 0.004f, 5});
         Play(t, 0, Tone{Note(62), Note(62), 0.5f, 0.2f, 0.08f, 0.25f, Wave::Saw, 0.004f, 5});
       }},
      {"sfx/Mailbox_Close_Menu", 0.45f,
       [](Track& t) {
         Swish(t, 0, 0.12f, 5000, 2000, 21);
         Knock(t, 0.1f, 160, 0.4f);
       }},
      {"sfx/Mailbox_Open_Menu", 0.5f,
       [](Track& t) {  // an envelope opened, a little bell
         Swish(t, 0, 0.14f, 2500, 6000, 22);
         Bell(t, 0.1f, Note(84), 0.2f, 0.07f);
       }},
      {"sfx/Main_Open_Tab", 0.4f, [](Track& t) { Tab(t, 67); }},
      {"sfx/Misc_Open_Tasks_Menu", 0.55f, [](Track& t) { Chime(t, {72, 76, 79}, 0.06f, 0.1f, Wave::Triangle); }},
      {"sfx/Misc_View_GiftBox", 0.8f,
       [](Track& t) {  // a rising sparkle
         for (int i = 0; i < 6; ++i) Bell(t, 0.05f * static_cast<float>(i), Note(79 + 2 * i), 0.16f, 0.09f);
       }},
      {"sfx/Missions_Change_Map", 0.4f, [](Track& t) { Swish(t, 0, 0.3f, 1500, 7000, 31); }},
      {"sfx/Missions_Close_Map", 0.45f,
       [](Track& t) {  // a map rolled up
         Swish(t, 0, 0.25f, 6000, 1500, 32);
         Knock(t, 0.22f, 200, 0.3f);
       }},
      {"sfx/Missions_Open_Tab", 0.4f, [](Track& t) { Tab(t, 64); }},
      {"sfx/Missions_Show_Map", 0.5f,
       [](Track& t) {  // a map unrolled
         Swish(t, 0, 0.12f, 2000, 5000, 33, 0.35f);
         Swish(t, 0.1f, 0.3f, 4000, 8000, 34);
       }},
      {"sfx/Storage_Open_Tab", 0.4f, [](Track& t) { Tab(t, 57); }},
      {"sfx/Trading_Collect_Earnings", 0.7f, Coins},
      {"sfx/Trading_Open_Tab", 0.4f, [](Track& t) { Tab(t, 62); }},
      // The dungeon's: footsteps, the hero's three attacks and a buff.
      {"dungeon/audio/footstep", 0.15f,
       [](Track& t) {
         Play(t, 0, Hiss{0.1f, 0.7f, 0.002f, 0.025f, 900, 60, 0, 41});
         Play(t, 0, Tone{110, 70, 0.08f, 0.4f, 0.001f, 0.02f});
       }},
      {"dungeon/audio/attackMelee", 0.35f,
       [](Track& t) {  // a swing and a hit
         Play(t, 0, Hiss{0.18f, 0.5f, 0.08f, 0.05f, 1500, 300, 6000, 42});
         Knock(t, 0.16f, 95, 0.8f);
       }},
      {"dungeon/audio/attackRanged", 0.45f,
       [](Track& t) {  // a bowstring and the arrow's flight
         Pluck(t, 0, 196, 0.6f, 0.3f, 0.99f);
         Play(t, 0.03f, Hiss{0.3f, 0.3f, 0.02f, 0.1f, 6000, 1500, 2500, 43});
       }},
      {"dungeon/audio/attackMagic", 0.6f,
       [](Track& t) {  // a shimmering sweep
         // The two sweeps keep a ratio of 3 to 2 throughout, a fifth, while their vibrato runs at
         // 14 and 17 Hz so that they waver against each other.
         Play(t, 0, Tone{300, 1400, 0.5f, 0.3f, 0.05f, 0.25f, Wave::Triangle, 0.03f, 14});
         Play(t, 0, Tone{450, 2100, 0.5f, 0.15f, 0.05f, 0.25f, Wave::Sine, 0.03f, 17});
         Play(t, 0, Hiss{0.5f, 0.15f, 0.1f, 0.2f, 9000, 3000, 0, 44});
       }},
      {"dungeon/audio/buff", 0.8f, [](Track& t) { Chime(t, {67, 71, 74, 79}, 0.08f, 0.12f, Wave::Triangle); }},
      {"music/Theme", 19.2f, Theme},
  };
  return table;
}

// ---- the theme: eight bars in A minor at 100 beats a minute, made to repeat ----

void Theme(Track& t) {
  // Eight bars of four beats at 0.6 s make 19.2 s, the length given in the table. A change of
  // tempo or bars must change that entry and the limit in the melody loop too.
  constexpr float beat = 0.6f;
  // Roots and chords of the eight bars: Am F C G Am F G Am.
  const int roots[] = {45, 41, 48, 43, 45, 41, 43, 45};
  // The chords are inverted where needed to stay between notes 53 and 64, so the harmony moves
  // little from bar to bar.
  const int chords[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                           {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {57, 60, 64}};
  for (int bar = 0; bar < 8; ++bar) {
    const float start = static_cast<float>(bar) * 4 * beat;
    // The last bar thins out so that the repeat starts from near silence: one bass note instead of
    // two, two ticks instead of four, and chords that decay with 0.8 s instead of 6.
    const bool last = bar == 7;
    Pluck(t, start, Note(roots[bar] - 12), 0.45f, last ? 4 * beat : 2 * beat, 0.998f);
    if (!last) Pluck(t, start + 2 * beat, Note(roots[bar] - 12), 0.35f, 2 * beat, 0.998f);
    for (int n : chords[bar])
      Play(t, start, Tone{Note(n), Note(n), 4 * beat, 0.06f, 0.35f, last ? 0.8f : 6.0f, Wave::Triangle, 0.003f, 4});
    // A soft tick on the off-beats.
    for (int b = 0; b < (last ? 2 : 4); ++b) Play(t, start + (static_cast<float>(b) + 0.5f) * beat, Hiss{0.04f, 0.05f, 0.001f, 0.01f, 10000, 5000, 0, 50u + static_cast<uint32_t>(b)});
  }
  struct Step {
    int note;
    float beats;
  };
  // The beats add up to 32, the same eight bars as the accompaniment. Note 0 is a rest, which only
  // moves the time on.
  const Step melody[] = {
      {69, 1}, {72, 1}, {76, 1.5f}, {74, 0.5f}, {72, 1}, {69, 1}, {65, 2},   {67, 1}, {72, 1}, {76, 1}, {79, 1},
      {77, 1.5f}, {76, 0.5f}, {74, 2}, {76, 1}, {81, 1}, {79, 1}, {76, 1}, {77, 1}, {76, 1}, {72, 2},
      {74, 1}, {71, 1}, {67, 1}, {71, 1}, {69, 3}, {0, 1},
  };
  float at = 0;
  for (const Step& s : melody) {
    if (s.note) {
      const float hz = Note(s.note);
      // Notes ring 0.3 s into the next one for a smooth line, but not past the end of the theme.
      // The final long note starts at 16.8 s and takes 2.1 s of the 2.4 s left.
      const float length = std::min(s.beats * beat + 0.3f, 19.2f - at);
      Play(t, at, Tone{hz, hz, length, 0.22f, 0.01f, 0.5f, Wave::Sine, 0.004f, 5});
      Play(t, at, Tone{hz * 2, hz * 2, length, 0.06f, 0.01f, 0.25f, Wave::Sine});
    }
    at += s.beats * beat;
  }
}

// No offset (the plucks' noise carries some), no abrupt end, and the peak at `peak`.
void Finish(Track& track, float peak, float fadeOut) {
  float in = 0, out = 0;
  const float keep = 1 - Pole(20);
  for (float& v : track.Samples()) {
    // A high-pass at about 20 Hz: a constant offset cancels in v - in and what remains leaks away,
    // while audible pitches pass nearly unchanged. `in` must keep the unfiltered sample, so it is
    // set before v is overwritten.
    out = keep * (out + v - in);
    in = v;
    v = out;
  }
  const size_t fade = std::min(track.Size(), Index(fadeOut));
  // Runs backwards from the end: the last sample is multiplied by 0 and the gain climbs towards 1
  // going back.
  for (size_t i = 0; i < fade; ++i) track.At(track.Size() - 1 - i) *= static_cast<float>(i) / static_cast<float>(fade);
  // Measured after the filter and the fade, since both change the peak. Summed voices may well
  // exceed 1 until this scaling: a peak of 1.4 with a target of 0.7 gives a gain of 0.5.
  float high = 0;
  for (float v : track.Samples()) high = std::max(high, std::abs(v));
  // A silent or empty track has no peak to scale by, and dividing by it would fill the samples
  // with invalid numbers.
  if (high <= 0) return;
  const float gain = peak / high;
  for (float& v : track.Samples()) v *= gain;
}

}  // namespace

// The paths in table order, without the ".wav" that WriteResources adds.
std::vector<std::string> ResourcePaths() {
  std::vector<std::string> paths;
  for (const Entry& e : Table()) paths.push_back(e.path);
  return paths;
}

// The finished samples of one sound, or an empty vector when the table has no such path.
std::vector<int16_t> Render(std::string_view path) {
  const auto it = std::find_if(Table().begin(), Table().end(), [&](const Entry& e) { return e.path == path; });
  if (it == Table().end()) return {};
  Track track(it->seconds);
  it->make(track);
  // Music sits below the interface's sounds.
  const bool music = path.starts_with("music/");
  Finish(track, music ? 0.5f : 0.7f, music ? 0.08f : 0.015f);
  std::vector<int16_t> out(track.Size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(track.At(i), -1.0f, 1.0f) * 32767.0f));
  return out;
}

// A complete WAV file in memory: a 44-byte header, then the samples. Numbers are written byte by
// byte, lowest first, so the result does not depend on the machine's byte order.
std::string Wav(const std::vector<int16_t>& samples) {
  std::string out;
  const auto put32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto put16 = [&out](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The size counts what follows this field: 1000 samples are 2000 bytes of data, so 2036 is
  // written and the file has 2044 bytes.
  put32(36 + bytes);
  out += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  // Bytes per second, then bytes per sample frame and bits per sample; all three follow from one
  // channel of 16 bits and must change with the format.
  put32(kRate * 2);
  put16(2);
  put16(16);
  out += "data";
  put32(bytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return out;
}

// Writes each sound below `dir`, replacing files already there. A failure is reported and the rest
// are still tried; the result is false if one failed.
bool WriteResources(const std::filesystem::path& dir) {
  bool ok = true;
  for (const Entry& entry : Table()) {
    const std::filesystem::path file = dir / (entry.path + ".wav");
    std::error_code ec;
    // The error code only keeps this from throwing. If the directory could not be made, the file
    // does not open and the check below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string wav = Wav(Render(entry.path));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << wav;
    if (!out) {
      std::fprintf(stderr, "sounds: cannot write %s\n", file.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace sounds
