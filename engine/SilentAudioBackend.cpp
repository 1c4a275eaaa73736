/*
 * Turns play, stop and volume requests into AudioCall entries in a bounded log, and keeps just
 * enough state to answer whether something is playing. Play and stop also update the music flag or
 * the set of looping effect ids; the volume methods only log. The answers come from that state and
 * not from the log, so they still hold once old entries have dropped out.
 */
#include "engine/SilentAudioBackend.h"

namespace eng {
namespace {

AudioCall callOf(AudioCall::Op op, const std::string& path = "", unsigned id = 0) {
  AudioCall call;
  call.op = op;
  call.path = path;
  call.id = id;
  return call;
}

}  // namespace

void SilentAudioBackend::record(AudioCall call) {
  calls_.push_back(std::move(call));
  // With 4096 entries held, the next call briefly makes 4097 and the oldest one goes.
  if (calls_.size() > kMaxCalls) calls_.pop_front();
}

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
  AudioCall call = callOf(AudioCall::Op::PlayMusic, path);
  call.effect.loop = loop;
  record(call);
  musicPlaying_ = true;
  return true;
}

void SilentAudioBackend::stopMusic() {
  record(callOf(AudioCall::Op::StopMusic));
  musicPlaying_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
  AudioCall call = callOf(AudioCall::Op::MusicVolume);
  call.volume = volume;
  record(call);
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& path, const EffectParams& params) {
  AudioCall call = callOf(AudioCall::Op::PlayEffect, path, id);
  call.effect = params;
  record(call);
  if (params.loop) looping_.insert(id);
  return true;
}

void SilentAudioBackend::stopEffect(unsigned id) {
  record(callOf(AudioCall::Op::StopEffect, "", id));
  looping_.erase(id);
}

void SilentAudioBackend::stopAllEffects() {
  record(callOf(AudioCall::Op::StopAllEffects));
  looping_.clear();
}

void SilentAudioBackend::setEffectsVolume(float volume) {
  AudioCall call = callOf(AudioCall::Op::EffectsVolume);
  call.volume = volume;
  record(call);
}

}  // namespace eng
