/*
 * Turns content paths into real files and passes play, stop and volume calls on to one owned back
 * end. The constructor and reset both go through setBackend, which puts a silent back end in place
 * of null, so the other methods use backend_ unchecked. Volumes, the current music path and the
 * next effect id are kept here, which lets a new back end take over the volumes. Each play or
 * preload first asks soundFile, and an empty answer ends the call there.
 */
#include "engine/AudioEngine.h"

#include <algorithm>  // clamp
#include <cmath>      // isfinite

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SilentAudioBackend.h"

namespace eng {
namespace {

// Infinity gives 0 just as NaN does, so a broken volume turns silent instead of full; 1.5 gives 1.
float unitRange(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
  static AudioEngine instance;
  return &instance;
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) { setBackend(std::move(backend)); }

AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend_) {
    backend_->stopAllEffects();
    backend_->stopMusic();
  }
  // The old back end goes first: two SDL_mixer back ends cannot share the device.
  backend_.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  musicPath_.clear();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::reset() {
  // Set before setBackend, which hands these volumes to the new back end.
  musicVolume_ = effectsVolume_ = 1.0f;
  nextEffectId_ = 1;
  setBackend(nullptr);
}

std::string AudioEngine::soundFile(const std::string& path) const {
  FileUtils* files = FileUtils::getInstance();
  // The stored paths hold for one content root only; a new root empties them all.
  if (foundUnder_ != files->getContentRoot()) {
    foundFiles_.clear();
    foundUnder_ = files->getContentRoot();
  }
  auto found = foundFiles_.find(path);
  if (found != foundFiles_.end()) return found->second;
  if (!files->isFileExist(path)) {
    // Not kept: a missing file is said each time, and may still be added.
    logWarn("sound file missing: '%s'", path.c_str());
    return "";
  }
  return foundFiles_.emplace(path, files->fullPathForFilename(path)).first->second;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  // Stopping first also clears musicPath_, so a missing or refused file leaves no path behind.
  stopBackgroundMusic();
  std::string file = soundFile(path);
  if (file.empty() || !backend_->playMusic(file, loop)) return;
  musicPath_ = path;
  backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::stopBackgroundMusic() {
  if (musicPath_.empty()) return;
  backend_->stopMusic();
  musicPath_.clear();
}

// The path stays set when a piece ends by itself, so the back end has to be asked too.
bool AudioEngine::isBackgroundMusicPlaying() const { return !musicPath_.empty() && backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = unitRange(volume);
  backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
  std::string file = soundFile(path);
  if (!file.empty()) backend_->preloadEffect(file);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  std::string file = soundFile(path);
  if (file.empty()) return 0;
  EffectParams params;
  params.loop = loop;
  params.pitch = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f;
  params.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  params.gain = unitRange(gain);
  // The id is used up even if the back end refuses the sound, so ids may skip numbers.
  const unsigned id = nextEffectId_++;
  if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 means "nothing played"
  return backend_->playEffect(id, file, params) ? id : 0;
}

bool AudioEngine::isEffectPlaying(unsigned id) const { return id != 0 && backend_->isEffectPlaying(id); }

void AudioEngine::stopEffect(unsigned id) {
  if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = unitRange(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
