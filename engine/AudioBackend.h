// AudioBackend: what actually makes (or records) the sound behind AudioEngine.
#pragma once

#include <string>  // file paths

namespace eng {

struct EffectParams {
  bool loop = false;
  float pitch = 1.0f;  // 1 = as recorded; 2 = an octave up
  float pan = 0.0f;    // -1 left … 0 centre … 1 right
  float gain = 1.0f;   // 0 … 1, on top of the effects volume
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Paths are real file paths that exist; false when the file cannot be played.
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;

  virtual void preloadEffect(const std::string& path) = 0;
  virtual bool playEffect(unsigned id, const std::string& path, const EffectParams& params) = 0;
  virtual bool isEffectPlaying(unsigned id) const = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace eng
