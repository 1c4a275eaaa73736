/*
 * Mixes notes into a two-channel float track, scales the mix to a chosen peak and turns it into
 * 16-bit PCM WAV bytes or, through an external lame process, an MP3. addNote only adds to the
 * samples, so notes can overlap, and normalise belongs after the last of them because it measures
 * the finished mix. encodeMp3 calls wavBytes itself and hands the result to lame through a scratch
 * file on disk.
 */
#include "tools/contentgen/sound/Synth.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, execvp

#include <algorithm>  // clamp, max
#include <cmath>      // oscillators
#include <cstdint>    // sample words
#include <cstdio>     // remove
#include <numbers>    // pi

namespace cg {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Deterministic white noise: a fixed linear congruential sequence per note.
struct Noise {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    // Uses the upper 24 bits, since the low bits of such a generator repeat quickly and 24 bits
    // fit a float exactly.
    return float(s >> 8) / float(1 << 24) * 2.0f - 1.0f;
  }
};

// Shifts give the little-endian order RIFF needs on any host; put32 sends its low half first, so
// 0x12345678 becomes 78 56 34 12.
void put16(std::string& o, uint16_t v) {
  o.push_back(char(v & 0xff));
  o.push_back(char(v >> 8));
}
void put32(std::string& o, uint32_t v) {
  put16(o, uint16_t(v & 0xffff));
  put16(o, uint16_t(v >> 16));
}

}  // namespace

// Twelve semitones double the frequency: note 69 gives 440 Hz and note 81 gives 880 Hz.
float midiHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

void addNote(Track& t, const Note& n) {
  const size_t s0 = size_t(std::max(0.0f, n.start) * kRate);
  const size_t len = size_t(n.length * kRate);
  float phase = 0;
  Noise noise{uint32_t(n.freq * 1000) ^ uint32_t(s0)};
  float low = 0;
  // Equal-power panning: the squares of both gains add up to gain squared, so the centre gives
  // each side about 0.707 of it. pan must stay within -1..1 to keep the roots real.
  const float gl = std::sqrt(0.5f * (1 - n.pan)) * n.gain, gr = std::sqrt(0.5f * (1 + n.pan)) * n.gain;
  for (size_t i = 0; i < len && s0 + i < t.size(); ++i) {
    const float tt = float(i) / kRate, frac = float(i) / float(std::max<size_t>(1, len));
    const float f = (n.freqEnd > 0 ? n.freq + (n.freqEnd - n.freq) * frac : n.freq) *
                    (1 + n.vibrato * std::sin(kTwoPi * 5.5f * tt));
    // Summing the phase step by step keeps the wave continuous while glide and vibrato change f;
    // the wrap to 0..1 is what the square, triangle and saw formulas expect.
    phase += f / kRate;
    phase -= std::floor(phase);
    float v = 0;
    switch (n.wave) {
      case Wave::Sine: v = std::sin(kTwoPi * phase); break;
      case Wave::Square: v = phase < 0.5f ? 0.6f : -0.6f; break;
      case Wave::Triangle: v = 4 * std::fabs(phase - 0.5f) - 1; break;
      case Wave::Saw: v = (2 * phase - 1) * 0.6f; break;
      case Wave::Noise:
        // Low-passed noise; the "frequency" sets how bright it is.
        low += (noise.next() - low) * std::clamp(f / 8000.0f, 0.02f, 1.0f);
        v = low;
        break;
    }
    // With attack 0 the first test fails at once, so nothing divides by zero. The release covers
    // the last 128 samples (0.004 * 32000).
    const float env = (tt < n.attack ? tt / n.attack : std::exp(-n.decay * (tt - n.attack))) *
                      std::min(1.0f, float(len - i) / (0.004f * kRate));  // short release: no clicks
    t.left[s0 + i] += v * env * gl;
    t.right[s0 + i] += v * env * gr;
  }
}

void normalise(Track& t, float peak) {
  // The tiny floor keeps a silent track from dividing by zero.
  float m = 1e-6f;
  for (size_t i = 0; i < t.size(); ++i) m = std::max({m, std::fabs(t.left[i]), std::fabs(t.right[i])});
  const float k = peak / m;
  for (size_t i = 0; i < t.size(); ++i) {
    t.left[i] *= k;
    t.right[i] *= k;
  }
}

std::string wavBytes(const Track& t, bool stereo) {
  const uint16_t channels = stereo ? 2 : 1;
  const uint32_t data = uint32_t(t.size() * channels * 2);
  std::string o = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header make 36.
  put32(o, 36 + data);
  o += "WAVEfmt ";
  put32(o, 16);
  put16(o, 1);
  put16(o, channels);
  put32(o, kRate);
  put32(o, kRate * channels * 2);
  put16(o, uint16_t(channels * 2));
  put16(o, 16);
  o += "data";
  put32(o, data);
  // Clamping first makes loud samples saturate at 32767 instead of wrapping to the opposite sign.
  auto sample = [&o](float v) { put16(o, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)))); };
  for (size_t i = 0; i < t.size(); ++i) {
    sample(stereo ? t.left[i] : (t.left[i] + t.right[i]) * 0.5f);
    if (stereo) sample(t.right[i]);
  }
  return o;
}

bool encodeMp3(const Track& t, bool stereo, int kbps, const std::string& mp3Path, const std::string& scratchWav) {
  if (!eng::FileUtils::writeFile(scratchWav, wavBytes(t, stereo))) return false;
  const std::string rate = std::to_string(kbps);
  // Run lame directly (no shell), so no file name is ever interpreted as a command.
  const pid_t pid = fork();
  if (pid == 0) {
    const char* argv[] = {"lame", "--quiet", "--noreplaygain", "-m", stereo ? "j" : "m", "-b", rate.c_str(),
                          scratchWav.c_str(), mp3Path.c_str(), nullptr};
    execvp("lame", const_cast<char* const*>(argv));
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers inherited
    // from the parent, which then sees 127 as a failure.
    _exit(127);
  }
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  std::remove(scratchWav.c_str());
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    eng::logError("contentgen: lame failed for %s", mp3Path.c_str());
    return false;
  }
  return true;
}

}  // namespace cg
