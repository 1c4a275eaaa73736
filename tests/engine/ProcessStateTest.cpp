// The engine's process-wide state goes back to a new process's: part of it with the director's
// teardown, the rest with the fixtures' reset.
#include "engine/ProcessState.h"

#include <gtest/gtest.h>  // test framework

#include <string>  // paths

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SilentAudioBackend.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace {

// The macro is a string literal, so the compiler joins it to the path that follows.
const std::string kFixtures = BRIMVALE_SOURCE_DIR "/tests/fixtures/";

// Asks the shared cache for the same skeleton each time, so comparing two returned pointers tells
// a cached result from a fresh parse. A failed load shows up as null; the error text is dropped.
std::shared_ptr<const eng::skel::SkeletonData> Figure() {
  std::string error;
  return eng::skel::SkeletonDataCache::getInstance()->get("figure.json", "figure.atlas", 1.f, error);
}

class ProcessStateTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so changed settings do not leak into the next test.
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }
};

// Sound, parsed skeletons and the pool do not outlive the engine that used them.
TEST_F(ProcessStateTest, TheDirectorsTeardownResetsWhatLivesWithARunningEngine) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setContentRoot(kFixtures + "skeleton");
  eng::Director::initHeadless(64, 36);
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  audio->setBackend(std::make_unique<eng::SilentAudioBackend>());
  audio->setBackgroundMusicVolume(0.25f);
  audio->setEffectsVolume(0.5f);
  // Holding this pointer through the teardown keeps the old data alive. A fresh parse therefore
  // cannot land on the same address, which makes the later inequality check reliable.
  const std::shared_ptr<const eng::skel::SkeletonData> parsed = Figure();
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(Figure(), parsed) << "parsed once while the engine runs";
  // Leaves an object in the autorelease pool; no frame runs here to drain it before the teardown
  // does.
  eng::Scene::create();
  ASSERT_GT(eng::AutoreleasePool::getInstance()->size(), 0u);

  eng::Director::destroyInstance();
  const std::shared_ptr<const eng::skel::SkeletonData> again = Figure();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, parsed) << "parsed afresh after the teardown";
  EXPECT_EQ(eng::AutoreleasePool::getInstance()->size(), 0u);
  EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
  EXPECT_EQ(files->getContentRoot(), kFixtures + "skeleton/") << "a host setting, kept";
}

TEST_F(ProcessStateTest, TheProcessResetAlsoPutsBackTheHostsSettings) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  // Read before it is changed, because the default is compared with itself and not with a fixed
  // path.
  const std::string writable = files->getWritablePath();
  files->setContentRoot(kFixtures);
  files->setWritablePath("/tmp/brimvale-elsewhere");
  eng::setTerminalLogLevel(eng::LogLevel::Error);
  eng::setLogQuiet(true);
  // The warning counts as a problem even though the log is quiet and the terminal level is Error.
  eng::logWarn("process state test: a problem to forget");
  ASSERT_GT(eng::logProblemCount(), 0);

  eng::resetProcessState();
  EXPECT_EQ(files->getContentRoot(), "Resources/");
  EXPECT_EQ(files->getWritablePath(), writable);
  EXPECT_EQ(eng::terminalLogLevel(), eng::LogLevel::Warn);
  EXPECT_EQ(eng::logProblemCount(), 0);
  EXPECT_EQ(eng::lastLogProblem(), "");
}

}  // namespace
