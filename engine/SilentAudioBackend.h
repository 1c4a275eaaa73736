// SilentAudioBackend: plays nothing and records every call. Used headless, when no audio device
// opens, and by tests to see what the game asked for.
#pragma once

#include <deque>   // the recorded calls
#include <set>     // looping effects still "playing"
#include <string>  // paths

#include "engine/AudioBackend.h"

namespace eng {

struct AudioCall {
  enum class Op { PlayMusic, StopMusic, MusicVolume, PlayEffect, StopEffect, StopAllEffects, EffectsVolume };
  Op op = Op::PlayMusic;
  std::string path;  // PlayMusic, PlayEffect
  unsigned id = 0;   // PlayEffect, StopEffect
  EffectParams effect;  // PlayEffect (effect.loop is also the music's loop flag)
  float volume = 0;  // MusicVolume, EffectsVolume
};

class SilentAudioBackend : public AudioBackend {
 public:
  // Only the latest calls are kept, so a long headless run does not grow without end.
  static constexpr size_t kMaxCalls = 4096;

  const std::deque<AudioCall>& calls() const { return calls_; }

  // Music plays until stopped (nothing decodes it, so a piece never ends by itself);
  // a one-shot effect is over at once, a looping one plays until stopped.
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  bool isMusicPlaying() const override { return musicPlaying_; }
  void setMusicVolume(float volume) override;

  void preloadEffect(const std::string&) override {}
  bool playEffect(unsigned id, const std::string& path, const EffectParams& params) override;
  bool isEffectPlaying(unsigned id) const override { return looping_.count(id) > 0; }
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;

 private:
  void record(AudioCall call);

  std::deque<AudioCall> calls_;
  std::set<unsigned> looping_;
  bool musicPlaying_ = false;
};

}  // namespace eng
