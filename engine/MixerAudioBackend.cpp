#include "engine/MixerAudioBackend.h"

#include <algorithm>  // clamp
#include <cmath>      // lround for volumes and pitch keys

#include <fcntl.h>   // /dev/null for the sound library's own chatter
#include <unistd.h>  // dup, dup2

#include <SDL2/SDL.h>  // the audio subsystem, SDL_malloc

#include "engine/Log.h"

namespace eng {
namespace {

constexpr int kMixChannels = 32;
constexpr int kSampleRate = 44100;

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

int pitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100.0f)); }

// A copy of a signed 16-bit chunk played faster (pitch > 1) or slower, by linear interpolation.
Mix_Chunk* resampled(const Mix_Chunk* source, int channels, float pitch) {
  const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
  const size_t inFrames = source->alen / (sizeof(Sint16) * channels);
  const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
  if (inFrames < 2 || outFrames == 0) return nullptr;
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * channels * sizeof(Sint16)));
  if (!chunk || !out) {
    SDL_free(chunk);
    SDL_free(out);
    return nullptr;
  }
  for (size_t frame = 0; frame < outFrames; ++frame) {
    double at = std::min(frame * static_cast<double>(pitch), static_cast<double>(inFrames - 1));
    size_t i = static_cast<size_t>(at);
    size_t next = std::min(i + 1, inFrames - 1);
    double t = at - static_cast<double>(i);
    for (int c = 0; c < channels; ++c) {
      double v = in[i * channels + c] * (1.0 - t) + in[next * channels + c] * t;
      out[frame * channels + c] = static_cast<Sint16>(std::lround(v));
    }
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the samples
  chunk->abuf = reinterpret_cast<Uint8*>(out);
  chunk->alen = static_cast<Uint32>(outFrames * channels * sizeof(Sint16));
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

// Undoes open(), however far it got (closing a device that is not open does nothing).
void closeAudio() {
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The sound library prints its own lines straight to stderr while it looks for a device (a
// dozen on a machine without one); they are kept off a quiet terminal. SDL's reason still
// reaches the log.
class QuietStderr {
 public:
  QuietStderr() {
    if (terminalLogLevel() <= LogLevel::Debug) return;
    fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

template <typename Call>
int quietly(Call call) {
  QuietStderr quiet;
  return call();
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
  if (quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
    logWarn("no audio device (%s); sound is off", SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG) & MIX_INIT_MP3) == 0) logWarn("audio: no MP3 decoder (%s)", Mix_GetError());
  // Signed 16-bit samples so that pitched copies can be made by hand.
  if (quietly([] { return Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024); }) != 0) {
    logWarn("cannot open the audio device (%s); sound is off", Mix_GetError());
    closeAudio();
    return nullptr;
  }
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  // Pitched copies are cut into frames of the output's channel count.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || channels <= 0) {
    logWarn("the audio device reports no format (%s); sound is off", Mix_GetError());
    closeAudio();
    return nullptr;
  }
  Mix_AllocateChannels(kMixChannels);
  logInfo("audio: %d Hz, %d channels (%s)", frequency, channels, SDL_GetCurrentAudioDriver());
  return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(channels));
}

MixerAudioBackend::MixerAudioBackend(int outputChannels) : channels_(kMixChannels), outputChannels_(outputChannels) {}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  stopMusic();
  for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
  closeAudio();
}

bool MixerAudioBackend::playMusic(const std::string& path, bool loop) {
  stopMusic();
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) {
    logWarn("%s: cannot play the music (%s)", path.c_str(), Mix_GetError());
    return false;
  }
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    logWarn("%s: cannot play the music (%s)", path.c_str(), Mix_GetError());
    stopMusic();
    return false;
  }
  return true;
}

void MixerAudioBackend::stopMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
}

bool MixerAudioBackend::isMusicPlaying() const { return music_ && Mix_PlayingMusic(); }

// At volume 0 SDL_mixer keeps the piece running, so raising it later does not restart it.
void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path, float pitch) {
  const auto key = std::make_pair(path, pitchKey(pitch));
  auto found = chunks_.find(key);
  if (found != chunks_.end()) return found->second;

  Mix_Chunk* chunk = nullptr;
  if (key.second == 100) {
    chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) logWarn("%s: cannot load the sound (%s)", path.c_str(), Mix_GetError());
  } else if (Mix_Chunk* base = chunkFor(path, 1.0f)) {
    chunk = resampled(base, outputChannels_, key.second / 100.0f);
  }
  // A failed load is remembered too, so a broken file is reported once.
  chunks_[key] = chunk;
  return chunk;
}

void MixerAudioBackend::preloadEffect(const std::string& path) { chunkFor(path, 1.0f); }

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path, const EffectParams& params) {
  Mix_Chunk* chunk = chunkFor(path, params.pitch);
  if (!chunk) return false;
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
    logDebug("%s: every sound channel is busy, effect dropped", path.c_str());
    return false;
  }
  channels_[channel] = Channel{id, params.gain};
  applyVolume(channel);
  const float pan = std::clamp(params.pan, -1.0f, 1.0f);
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan))),
                 static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan))));
  if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
    logWarn("%s: cannot play the sound (%s)", path.c_str(), Mix_GetError());
    channels_[channel].owner = 0;
    return false;
  }
  return true;
}

int MixerAudioBackend::channelOf(unsigned id) const {
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].owner == id) return static_cast<int>(i);
  }
  return -1;
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) const {
  const int channel = channelOf(id);
  return channel >= 0 && Mix_Playing(channel);
}

void MixerAudioBackend::stopEffect(unsigned id) {
  const int channel = channelOf(id);
  if (channel < 0) return;
  // The channel may since have been handed to a newer effect; then channelOf finds nothing.
  Mix_HaltChannel(channel);
  channels_[channel].owner = 0;
}

void MixerAudioBackend::stopAllEffects() {
  Mix_HaltChannel(-1);
  for (Channel& channel : channels_) channel.owner = 0;
}

void MixerAudioBackend::applyVolume(int channel) { Mix_Volume(channel, mixVolume(effectsVolume_ * channels_[channel].gain)); }

void MixerAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  for (size_t i = 0; i < channels_.size(); ++i) applyVolume(static_cast<int>(i));
}

}  // namespace eng
