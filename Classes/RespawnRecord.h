// Endless battles: one fallen hero's way back onto the field.
#pragma once

namespace eng::ui {
class LoadingBar;
}

struct RespawnRecord {
  bool dead = false;
  eng::ui::LoadingBar* progressBar = nullptr;  // not owned; a child of the battle's UI
  float secondsWaited = 0.f;
};
