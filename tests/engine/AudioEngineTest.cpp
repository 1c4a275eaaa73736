/*
 * Checks how the audio engine handles volumes, missing files, effect settings and effect ids. Most
 * tests give it a silent back end that records each call, then compare what the engine reports
 * with what reached that back end. The last test runs the same engine over the real mixer. File
 * names are resolved against the content root, so it has to point at the fixtures before anything
 * is played.
 */
#include "engine/AudioEngine.h"

#include <cstdlib>  // setenv for SDL's dummy audio driver

#include <gtest/gtest.h>  // test framework

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudioBackend.h"
#include "engine/SilentAudioBackend.h"

using eng::AudioCall;
using eng::AudioEngine;
using eng::SilentAudioBackend;

namespace {

const char* kFixtures = BRIMVALE_SOURCE_DIR "/tests/fixtures";

// The engine owns the back end through the unique_ptr; recorder is a plain pointer for looking
// inside and is valid only as long as audio lives. Members are initialised in declaration order,
// so recorder has to stay above audio.
struct SilentAudio {
  SilentAudioBackend* recorder = new SilentAudioBackend;
  AudioEngine audio{std::unique_ptr<eng::AudioBackend>(recorder)};
  SilentAudio() { eng::FileUtils::getInstance()->setContentRoot(kFixtures); }
  // Adds up the recorded calls of one kind since the engine was made; the comparison counts as 1
  // or 0.
  int count(AudioCall::Op op) const {
    int n = 0;
    for (const AudioCall& call : recorder->calls()) n += call.op == op;
    return n;
  }
};

}  // namespace

// Volume 0 is not a stop. The back end must see a single start, no stop, and last of all the
// change to volume 1.
TEST(AudioEngine, MusicAtVolumeZeroKeepsPlayingAndIsNotRestartedWhenRaised) {
  SilentAudio s;
  s.audio.setBackgroundMusicVolume(0.0f);
  s.audio.playBackgroundMusic("audio/beep.mp3", true);
  EXPECT_TRUE(s.audio.isBackgroundMusicPlaying());
  s.audio.setBackgroundMusicVolume(1.0f);
  EXPECT_TRUE(s.audio.isBackgroundMusicPlaying());
  EXPECT_EQ(s.audio.getBackgroundMusicPath(), "audio/beep.mp3");
  EXPECT_EQ(s.count(AudioCall::Op::PlayMusic), 1);
  EXPECT_EQ(s.count(AudioCall::Op::StopMusic), 0);
  EXPECT_EQ(s.recorder->calls().back().op, AudioCall::Op::MusicVolume);
  EXPECT_FLOAT_EQ(s.recorder->calls().back().volume, 1.0f);

  s.audio.stopBackgroundMusic();
  EXPECT_FALSE(s.audio.isBackgroundMusicPlaying());
  EXPECT_EQ(s.audio.getBackgroundMusicPath(), "");
}

// A failed effect returns id 0, so 0 never names a playing effect. Quiet mode is on because the
// failures are expected; problems are still counted and the last one stays readable.
TEST(AudioEngine, MissingOrRefusedFilesAreLoggedAndPlayNothing) {
  SilentAudio s;
  eng::setLogQuiet(true);
  // Starts a good piece first, so that the failed change of music below has something to stop.
  s.audio.playBackgroundMusic("audio/beep.mp3", true);
  for (const char* path : {"audio/missing.mp3", "../CMakeLists.txt", ""}) {
    const int problems = eng::logProblemCount();
    EXPECT_EQ(s.audio.playEffect(path), 0u) << path;
    EXPECT_GT(eng::logProblemCount(), problems) << path;
  }
  const int problems = eng::logProblemCount();
  s.audio.playBackgroundMusic("music/missing.mp3", true);
  EXPECT_GT(eng::logProblemCount(), problems);
  EXPECT_NE(eng::lastLogProblem().find("music/missing.mp3"), std::string::npos);
  // The old piece was asked to make way, and nothing plays now.
  EXPECT_FALSE(s.audio.isBackgroundMusicPlaying());
  EXPECT_EQ(s.count(AudioCall::Op::PlayEffect), 0);
  eng::setLogQuiet(false);
}

// A pitch of 0 or less becomes 1, pan is held to -1..1 and gain to 0..1. For example, pitch -2,
// pan -9 and gain 7 reach the back end as 1, -1 and 1.
TEST(AudioEngine, EffectsGetIdsAndTheirSettingsWithinRange) {
  SilentAudio s;
  struct Case { float pitch, pan, gain; float wantPitch, wantPan, wantGain; };
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {1.5f, -0.5f, 0.25f, 1.5f, -0.5f, 0.25f},
      {0.0f, 3.0f, -1.0f, 1.0f, 1.0f, 0.0f},   // no pitch of 0; pan and gain clamped
      {-2.0f, -9.0f, 7.0f, 1.0f, -1.0f, 1.0f},
  };
  // Starting from 0 makes the first comparison demand a nonzero id; after that each id must be
  // larger than the one before.
  unsigned lastId = 0;
  for (const Case& c : cases) {
    unsigned id = s.audio.playEffect("audio/beep.wav", false, c.pitch, c.pan, c.gain);
    EXPECT_GT(id, lastId);
    lastId = id;
    const AudioCall& call = s.recorder->calls().back();
    EXPECT_EQ(call.op, AudioCall::Op::PlayEffect);
    EXPECT_EQ(call.id, id);
    EXPECT_FLOAT_EQ(call.effect.pitch, c.wantPitch);
    EXPECT_FLOAT_EQ(call.effect.pan, c.wantPan);
    EXPECT_FLOAT_EQ(call.effect.gain, c.wantGain);
  }
  const unsigned looping = s.audio.playEffect("audio/beep.wav", true);
  EXPECT_TRUE(s.audio.isEffectPlaying(looping));
  s.audio.stopEffect(looping);
  EXPECT_FALSE(s.audio.isEffectPlaying(looping));

  // Too high a volume is cut to 1. The setting of 0 below must also reach the back end as its
  // latest call.
  s.audio.setEffectsVolume(2.0f);
  EXPECT_FLOAT_EQ(s.audio.getEffectsVolume(), 1.0f);
  s.audio.setEffectsVolume(0.0f);
  EXPECT_FLOAT_EQ(s.recorder->calls().back().volume, 0.0f);
}

// The real SDL_mixer back end on SDL's dummy driver: real MP3 and WAV decoding, no speakers.
TEST(AudioEngine, MixerPlaysMp3MusicAndStopsOneEffectById) {
  // The final 0 keeps a driver already chosen in the environment. This has to come before the
  // mixer opens, since SDL reads the variable when its audio starts.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto mixer = eng::MixerAudioBackend::open();
  ASSERT_NE(mixer, nullptr) << "the dummy audio driver should always open";
  eng::FileUtils::getInstance()->setContentRoot(kFixtures);
  AudioEngine audio(std::move(mixer));

  audio.setBackgroundMusicVolume(0.0f);
  audio.playBackgroundMusic("audio/beep.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.setBackgroundMusicVolume(1.0f);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());

  // Both effects loop, so neither can end by itself and a change in isEffectPlaying() comes from
  // the stop calls alone.
  const unsigned first = audio.playEffect("audio/beep.wav", true, 1.5f, -1.0f, 0.5f);
  const unsigned second = audio.playEffect("audio/beep.mp3", true, 0.8f, 0.5f, 1.0f);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(audio.isEffectPlaying(first));
  audio.stopEffect(first);
  EXPECT_FALSE(audio.isEffectPlaying(first));
  EXPECT_TRUE(audio.isEffectPlaying(second));
  audio.stopEffect(first);  // a stale id touches nothing
  EXPECT_TRUE(audio.isEffectPlaying(second));
  audio.stopAllEffects();
  EXPECT_FALSE(audio.isEffectPlaying(second));

  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}
