// Launch's first step: the outside services that must be up before the first screen.
#pragma once

namespace host {

// Initialises Facebook (no listener yet) and creates the analytics tracker with this build's
// tracking id. Called once, at the start of launch.
void initPlatformServices();

}  // namespace host
