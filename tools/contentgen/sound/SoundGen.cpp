// Sound effects (short, under a second) and looping music pieces, synthesised and encoded to
// MP3: sound/<name>.mp3 and music/<name>.mp3.
#include "tools/contentgen/Context.h"
#include "tools/contentgen/sound/Synth.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <unistd.h>  // getpid for scratch names

#include <cmath>       // bar counts
#include <cstdio>      // remove
#include <functional>  // recipes
#include <map>         // recipes by name

namespace cg {
namespace {

// Sets only the fields passed here. Attack, pan and vibrato keep the defaults of Note, so a caller
// that wants them changes the returned note before adding it. Times are in seconds.
Note N(float start, float len, float freq, float gain, Wave w = Wave::Sine, float decay = 6, float freqEnd = 0) {
  Note n;
  n.start = start;
  n.length = len;
  n.freq = freq;
  n.freqEnd = freqEnd;
  n.gain = gain;
  n.wave = w;
  n.decay = decay;
  return n;
}

void arpeggio(Track& t, float start, const std::vector<int>& notes, float step, float len, float gain, Wave w = Wave::Triangle) {
  for (size_t i = 0; i < notes.size(); ++i) addNote(t, N(start + step * i, len, midiHz(notes[i]), gain, w, 5));
}

// The map holds functions rather than finished tracks, so only the sounds asked for are
// synthesised.
std::map<std::string, std::function<Track()>> effects() {
  std::map<std::string, std::function<Track()>> m;
  // This entry also stands in for sounds without a recipe. generateSounds fetches it with at(),
  // which throws if the key is renamed or removed.
  m["single_water_drop"] = [] { Track t(0.18f); addNote(t, N(0, 0.16f, 700, 0.6f, Wave::Sine, 18, 1700)); return t; };
  m["appear"] = [] { Track t(0.6f); arpeggio(t, 0, {72, 76, 79, 84, 88}, 0.07f, 0.3f, 0.25f, Wave::Sine); return t; };
  m["arrow"] = [] { Track t(0.3f); addNote(t, N(0, 0.28f, 5000, 0.5f, Wave::Noise, 10)); addNote(t, N(0, 0.2f, 900, 0.1f, Wave::Sine, 12, 500)); return t; };
  m["blast"] = [] { Track t(0.7f); addNote(t, N(0, 0.68f, 1800, 0.8f, Wave::Noise, 6)); addNote(t, N(0, 0.5f, 90, 0.6f, Wave::Sine, 7, 40)); return t; };
  m["camera"] = [] { Track t(0.3f); addNote(t, N(0, 0.05f, 7000, 0.5f, Wave::Noise, 40)); addNote(t, N(0.1f, 0.15f, 4000, 0.4f, Wave::Noise, 25)); return t; };
  m["congrat"] = [] { Track t(0.95f); arpeggio(t, 0, {67, 72, 76, 79}, 0.1f, 0.5f, 0.3f); addNote(t, N(0.4f, 0.5f, midiHz(84), 0.3f, Wave::Triangle, 3)); return t; };
  // The three frequencies are not whole multiples of the lowest, which makes the tone ring like
  // struck metal rather than a single pitch.
  m["drop_metal"] = [] { Track t(0.45f); for (float f : {1320.f, 2110.f, 3170.f}) addNote(t, N(0, 0.42f, f, 0.2f, Wave::Sine, 9)); return t; };
  m["drum"] = [] { Track t(0.5f); addNote(t, N(0, 0.45f, 140, 0.9f, Wave::Sine, 8, 45)); addNote(t, N(0, 0.1f, 3000, 0.3f, Wave::Noise, 30)); return t; };
  m["flame_arrow"] = [] { Track t(0.45f); addNote(t, N(0, 0.42f, 2500, 0.6f, Wave::Noise, 6)); addNote(t, N(0, 0.3f, 300, 0.2f, Wave::Saw, 8, 150)); return t; };
  m["fruits"] = [] { Track t(0.3f); addNote(t, N(0, 0.12f, 600, 0.4f, Wave::Sine, 20, 900)); addNote(t, N(0.1f, 0.15f, 900, 0.4f, Wave::Sine, 18, 1300)); return t; };
  // A falling C minor chord, where "levelup" climbs through C major.
  m["gameover"] = [] { Track t(0.95f); arpeggio(t, 0, {67, 63, 60, 55}, 0.2f, 0.4f, 0.35f, Wave::Square); return t; };
  m["gold_get"] = [] { Track t(0.4f); addNote(t, N(0, 0.1f, midiHz(83), 0.35f, Wave::Square, 14)); addNote(t, N(0.08f, 0.3f, midiHz(88), 0.35f, Wave::Square, 8)); return t; };
  m["laser"] = [] {
    Track t(0.8f);
    Note n = N(0, 0.8f, 220, 0.35f, Wave::Saw, 0.2f);
    n.vibrato = 0.08f;
    addNote(t, n);
    addNote(t, N(0, 0.8f, 660, 0.12f, Wave::Square, 0.2f));
    return t;
  };
  m["levelup"] = [] { Track t(0.8f); arpeggio(t, 0, {60, 64, 67, 72, 76, 79}, 0.08f, 0.35f, 0.28f, Wave::Square); return t; };
  m["levelup1"] = [] { Track t(0.9f); arpeggio(t, 0, {65, 69, 72, 77}, 0.1f, 0.45f, 0.3f); addNote(t, N(0.45f, 0.45f, midiHz(81), 0.3f, Wave::Triangle, 3)); return t; };
  // (i * 5) % 12 yields 0, 5, 10, 3, 8, 1, 6, 11, so the eight notes jump about without repeating
  // a pitch.
  m["magic"] = [] { Track t(0.6f); for (int i = 0; i < 8; ++i) addNote(t, N(i * 0.05f, 0.25f, midiHz(84 + (i * 5) % 12), 0.18f, Wave::Sine, 9)); return t; };
  // Each blip slides upwards and starts higher than the one before: 300 to 600, then 360 to 680,
  // up to 480 to 840.
  m["potion"] = [] { Track t(0.5f); for (int i = 0; i < 4; ++i) addNote(t, N(i * 0.11f, 0.1f, 300 + i * 60.f, 0.4f, Wave::Sine, 25, 600 + i * 80.f)); return t; };
  m["start"] = [] { Track t(0.6f); for (int n : {60, 64, 67, 72}) addNote(t, N(0, 0.55f, midiHz(n), 0.2f, Wave::Triangle, 4)); return t; };
  m["win"] = [] { Track t(0.95f); arpeggio(t, 0, {72, 72, 72, 76}, 0.12f, 0.2f, 0.3f, Wave::Square); addNote(t, N(0.5f, 0.45f, midiHz(79), 0.35f, Wave::Square, 3)); return t; };
  return m;
}

// scale and chords must not be empty, because music() takes indices modulo their sizes. root is a
// MIDI note number.
struct Piece {
  float bpm;
  int root;
  std::vector<int> scale;    // semitones from the root
  std::vector<int> chords;   // scale degrees, one per bar
  Wave lead;
  bool drums;
};

Track music(const Piece& p) {
  const float beat = 60.0f / p.bpm, bar = beat * 4;
  // Rounds up to whole bars, so the piece lasts at least 28 s and loops on a bar line. At 96 bpm a
  // bar is 2.5 s, and 28 / 2.5 = 11.2 becomes 12 bars, or 30 s.
  const int bars = int(std::ceil(28.0f / bar));
  Track t(bar * bars);
  // Degrees past the end of the scale continue an octave higher: in a seven-note major scale,
  // degree 9 is scale[2] + 12 = 16 semitones above the root. d must not be negative.
  auto degree = [&p](int d) { return p.root + p.scale[size_t(d) % p.scale.size()] + 12 * (d / int(p.scale.size())); };
  for (int b = 0; b < bars; ++b) {
    const int c = p.chords[size_t(b) % p.chords.size()];
    const float t0 = b * bar;
    // Every other scale degree makes a triad that stays in key. For "castle", chord 0 gives notes
    // 72, 76, 79 and chord 5 gives 81, 84, 88.
    for (int k : {0, 2, 4}) {
      Note pad = N(t0, bar, midiHz(degree(c + k) + 12), 0.06f, Wave::Triangle, 0.6f);
      pad.attack = 0.3f;
      pad.pan = k == 2 ? -0.4f : 0.4f;
      addNote(t, pad);
    }
    // The bass repeats the chord root on each beat, an octave below the written pitch. With the
    // pad one octave above it and the lead two, the parts keep mostly apart.
    for (int i = 0; i < 4; ++i) addNote(t, N(t0 + i * beat, beat * 0.9f, midiHz(degree(c) - 12), 0.22f, Wave::Sine, 3));
    for (int i = 0; i < 8; ++i) {
      const int pattern[] = {0, 2, 4, 2, 5, 4, 2, 1};
      // Adding b starts the pattern one step later in each bar, so the melody varies even when a
      // chord returns. Bar 0 begins 0, 2, 4 and bar 1 begins 2, 4, 2.
      Note lead = N(t0 + i * beat * 0.5f, beat * 0.45f, midiHz(degree(c + pattern[(i + b) % 8]) + 24), 0.09f, p.lead, 5);
      lead.pan = (i % 2) ? 0.3f : -0.3f;
      addNote(t, lead);
    }
    if (p.drums)
      for (int i = 0; i < 4; ++i) {
        // Even beats get a low sine falling from 120 to 50, odd beats a quieter noise hit; the
        // line below adds a short tick halfway between beats.
        addNote(t, N(t0 + i * beat, 0.2f, i % 2 ? 3500 : 120, i % 2 ? 0.12f : 0.4f, i % 2 ? Wave::Noise : Wave::Sine, 14, i % 2 ? 0 : 50));
        addNote(t, N(t0 + (i + 0.5f) * beat, 0.05f, 8000, 0.05f, Wave::Noise, 40));
      }
  }
  return t;
}

// "castle" must stay in this table, as generateSounds uses it for music names that are not listed.
std::map<std::string, Piece> pieces() {
  const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11}, minor = {0, 2, 3, 5, 7, 8, 10};
  return {{"castle", {96, 60, major, {0, 5, 3, 4}, Wave::Triangle, false}},
          {"dazzling_forest", {108, 62, major, {0, 3, 4, 0, 5, 3, 1, 4}, Wave::Sine, true}},
          {"cave", {80, 57, minor, {0, 5, 3, 4}, Wave::Sine, false}},
          {"collision", {132, 64, minor, {0, 5, 6, 4}, Wave::Square, true}},
          {"raid", {140, 62, minor, {0, 3, 5, 4}, Wave::Saw, true}},
          {"sinister", {88, 55, minor, {0, 1, 5, 4}, Wave::Square, true}}};
}

// The track is taken by value because normalise changes it. The process id keeps parallel runs
// from sharing scratch files, but calls within one process reuse the same names and so must not
// overlap. If encoding fails, nothing is written to the output.
void encode(Context& ctx, const std::string& path, Track t, bool stereo, int kbps) {
  normalise(t, stereo ? 0.8f : 0.89f);
  const std::string scratch = "/tmp/contentgen-" + std::to_string(getpid());
  if (!encodeMp3(t, stereo, kbps, scratch + ".mp3", scratch + ".wav")) return;
  std::string bytes;
  eng::FileUtils::readFile(scratch + ".mp3", bytes);
  std::remove((scratch + ".mp3").c_str());
  ctx.out.write(path, bytes);
}

}  // namespace

void generateSounds(Context& ctx) {
  const auto fx = effects();
  for (const auto& name : ctx.names.sounds) {
    if (!ctx.wants(name)) continue;
    auto it = fx.find(name);
    Track t = it != fx.end() ? it->second() : fx.at("single_water_drop")();
    if (it == fx.end()) eng::logWarn("contentgen: no recipe for sound %s; using a click", name.c_str());
    encode(ctx, "sound/" + name + ".mp3", t, false, 64);
  }
  const auto ps = pieces();
  for (const auto& name : ctx.names.music) {
    if (!ctx.wants(name)) continue;
    auto it = ps.find(name);
    encode(ctx, "music/" + name + ".mp3", music(it != ps.end() ? it->second : ps.at("castle")), true, 80);
  }
}

// Copies the font from the host system together with its licence text. A missing file is logged
// and skipped, so the other one is still copied.
void generateFonts(Context& ctx) {
  for (const auto& [from, to] : {std::pair{"/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf", "fonts/nanum_bold.ttf"},
                                 std::pair{"/usr/share/doc/fonts-nanum/copyright", "fonts/nanum_bold.LICENSE.txt"}}) {
    std::string bytes;
    if (!eng::FileUtils::readFile(from, bytes)) {
      eng::logError("contentgen: %s is missing (Debian package fonts-nanum)", from);
      continue;
    }
    ctx.out.write(to, bytes);
  }
}

}  // namespace cg
