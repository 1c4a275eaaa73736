// AudioEngine: background music and sound effects by content path ("sound/x.mp3").
//
// The sound goes to a back end: SDL_mixer when the host opened an audio device, otherwise a
// silent one that records every call. A missing or broken file is logged and skipped.
#pragma once

#include <memory>         // the owned back end
#include <string>         // content paths
#include <unordered_map>  // found sound files

#include "engine/AudioBackend.h"

namespace eng {

class AudioEngine {
 public:
  // The game's instance; silent until the host installs a real back end.
  static AudioEngine* getInstance();

  // null installs a new silent back end. Volumes carry over; what was playing stops.
  explicit AudioEngine(std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Back to the start: silent, full volumes, effect ids from 1 again.
  void reset();
  AudioBackend* getBackend() const { return backend_.get(); }

  // Replaces (and restarts) whatever music plays. A missing file stops the old music.
  void playBackgroundMusic(const std::string& path, bool loop = false);
  void stopBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  const std::string& getBackgroundMusicPath() const { return musicPath_; }
  // 0 … 1. At 0 the music keeps playing silently; raising it later does not restart the piece.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  void preloadEffect(const std::string& path);
  // Returns the effect's id for stopEffect, or 0 when nothing was played.
  unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  bool isEffectPlaying(unsigned id) const;
  void stopEffect(unsigned id);
  void stopAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }

 private:
  // The real path of a content file, or "" (logged) when it is missing or refused.
  std::string soundFile(const std::string& path) const;
  // Every shot plays a sound: each path is looked for once per content root.
  mutable std::unordered_map<std::string, std::string> foundFiles_;
  mutable std::string foundUnder_;

  std::unique_ptr<AudioBackend> backend_;
  std::string musicPath_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  unsigned nextEffectId_ = 1;
};

}  // namespace eng
