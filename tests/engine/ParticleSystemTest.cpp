/*
 * Runs particle emitters in a headless scene and checks them by count, by rendered pixels and by
 * lifetime. Each test adds an emitter to the fixture's scene, steps whole frames, then reads the
 * emitter, the scene or the picture. Emission and ageing happen while frames run, so a count read
 * straight after adding is still zero.
 */
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>  // test framework

#include "EngineTestSupport.h"
#include "engine/TextureCache.h"

using namespace eng;

class ParticleSystemTest : public HeadlessEngineTest {};

TEST_F(ParticleSystemTest, PresetsEmitAndDraw) {
  struct Case {
    const char* name;
    ParticleSystem* (*make)();
  };
  const Case cases[] = {
      {"fire", [] { return static_cast<ParticleSystem*>(ParticleFire::create()); }},
      {"smoke", [] { return static_cast<ParticleSystem*>(ParticleSmoke::create()); }},
      {"fireworks", [] { return static_cast<ParticleSystem*>(ParticleFireworks::create()); }},
  };
  for (const Case& c : cases) {
    scene->removeAllChildren();
    ParticleSystem* system = c.make();
    ASSERT_NE(system, nullptr) << c.name;
    system->setPosition(Vec2(640, 360));
    scene->addChild(system);
    EXPECT_EQ(system->getParticleCount(), 0) << c.name;
    frames(8);
    EXPECT_GT(system->getParticleCount(), 10) << c.name;
    EXPECT_LE(system->getParticleCount(), system->getTotalParticles()) << c.name;
    PixelBuffer pixels = render();
    // Samples every fourth pixel of a 320 by 320 square centred on the emitter, 80 x 80 = 6400
    // points. The sum of the channels must pass 30, so near-black noise does not count as lit.
    int lit = 0;
    for (int y = 200; y < 520; y += 4) {
      for (int x = 480; x < 800; x += 4) lit += (pixels.at(x, y).r + pixels.at(x, y).g + pixels.at(x, y).b) > 30 ? 1 : 0;
    }
    EXPECT_GT(lit, 10) << c.name;
  }
}

TEST_F(ParticleSystemTest, TimedEmitterStopsAndCanRemoveItself) {
  ParticleSystem* burst = ParticleFire::createWithTotalParticles(50);
  // At 0.125 s a frame, emission ends after four frames. The last particles live 0.5 s more, so
  // the 14 frames run here (1.75 s) outlast them.
  burst->setDuration(0.5f);
  burst->setLife(0.5f);
  burst->setLifeVar(0.f);
  burst->setAutoRemoveOnFinish(true);
  burst->setTexture(director->getTextureCache()->addImage("white.png"));
  scene->addChild(burst);
  frames(4);
  EXPECT_GT(burst->getParticleCount(), 0);
  frames(2);
  EXPECT_FALSE(burst->isActive());
  frames(8);
  // The emitter has left the scene by now, so the check asks the scene and no longer touches
  // `burst`.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, SeededEmittersRepeatTheirParticles) {
  // A seeded run (--seed) draws the same fire every time: headless and window shots compare.
  auto fireAfterAWhile = [this](unsigned long seed) {
    scene->removeAllChildren();
    ParticleSystem::seedEmitters(seed);
    ParticleSystem* fire = ParticleFire::create();
    fire->setPosition(Vec2(640, 360));
    scene->addChild(fire);
    frames(12);
    return render().rgba;
  };
  const std::vector<uint8_t> first = fireAfterAWhile(7);
  EXPECT_EQ(fireAfterAWhile(7), first);
  EXPECT_NE(fireAfterAWhile(8), first);
}
