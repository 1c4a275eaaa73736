// Where every screen leads. Screens name their destination here instead of including each
// other, so a screen's file knows its own layout and nothing of the others'.
#pragma once

#include <functional>  // the story's finish callback
#include <string>      // the story id

namespace eng {
class Scene;
}

enum class Screen {
  Title,
  Credits,
  Home,
  WorldMap,
  EnemyGallery,
  Battle,     // through the transition scene, so the previous battle is gone first
  BattleNow,  // the battle scene at once (the world map's tap on the hero's own zone)
  Management,
  Strategy,
  Gacha,
  Crafting,
};

// A new scene for the screen; null for a screen the game does not have yet.
eng::Scene* CreateScreen(Screen screen);

// Replaces the running scene with a new one for the screen. Every screen but the battle runs at
// normal speed, so leaving a battle restores it. A screen the game does not have yet leaves the
// running scene in place and floats a short notice over it.
void GoTo(Screen screen);

// Plays the story episode storyId; onFinish runs once when it ends, however it ends.
void GoToStory(const std::string& storyId, std::function<void()> onFinish);
