// MixerAudioBackend: real sound through SDL_mixer (WAV, OGG, MP3 …).
//
// Pitch is approximated by resampling the decoded effect, so a higher pitch also plays shorter
// (like a tape run faster); each pitch used is kept as its own copy.
#pragma once

#include <map>      // the decoded effects
#include <memory>   // open() hands over ownership
#include <string>   // paths
#include <utility>  // (path, pitch) keys
#include <vector>   // per-channel bookkeeping

#include <SDL2/SDL_mixer.h>  // Mix_Chunk, Mix_Music

#include "engine/AudioBackend.h"

namespace eng {

class MixerAudioBackend : public AudioBackend {
 public:
  // Opens the audio device; null (logged) when there is none.
  static std::unique_ptr<MixerAudioBackend> open();
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;

  void preloadEffect(const std::string& path) override;
  bool playEffect(unsigned id, const std::string& path, const EffectParams& params) override;
  bool isEffectPlaying(unsigned id) const override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;

 private:
  struct Channel {
    unsigned owner = 0;  // the effect id last started on it
    float gain = 1.0f;
  };

  explicit MixerAudioBackend(int outputChannels);
  Mix_Chunk* chunkFor(const std::string& path, float pitch);
  int channelOf(unsigned id) const;
  void applyVolume(int channel);

  std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;  // (path, pitch in 1/100)
  Mix_Music* music_ = nullptr;
  std::vector<Channel> channels_;
  float effectsVolume_ = 1.0f;
  int outputChannels_;  // interleaved samples per frame
};

}  // namespace eng
