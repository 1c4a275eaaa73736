// A small synthesiser: tones, noise and envelopes mixed into mono or stereo float buffers,
// written as 16-bit WAV and encoded to MP3 with the `lame` program.
#pragma once

#include <string>  // paths
#include <vector>  // samples

namespace cg {

constexpr int kRate = 32000;

struct Track {
  std::vector<float> left, right;  // equal lengths; mono sounds use both the same
  explicit Track(float seconds) : left(size_t(seconds * kRate), 0.0f), right(size_t(seconds * kRate), 0.0f) {}
  size_t size() const { return left.size(); }
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Note {
  float start = 0, length = 0.2f;  // seconds
  float freq = 440, freqEnd = 0;   // freqEnd > 0: glide to it
  float gain = 0.3f, pan = 0;      // pan -1 left .. 1 right
  float attack = 0.005f, decay = 4;  // decay: exponential rate per second after the attack
  Wave wave = Wave::Sine;
  float vibrato = 0;
};

void addNote(Track& t, const Note& n);
// Keeps the peak below full scale.
void normalise(Track& t, float peak = 0.89f);
std::string wavBytes(const Track& t, bool stereo);
// Encodes with lame at the bit rate (kbit/s); false when lame fails.
bool encodeMp3(const Track& t, bool stereo, int kbps, const std::string& mp3Path, const std::string& scratchWav);
float midiHz(int note);

}  // namespace cg
