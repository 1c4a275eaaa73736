// Launch's first step: the outside services that must be up before the first screen.
#pragma once

namespace host {

struct ServiceSettings;

// Initialises Facebook (no listener yet) with the settings' app id and creates the analytics
// tracker with their tracking id.
void initPlatformServices(const ServiceSettings& settings);
// The same with this build's settings. Called once, at the start of launch.
void initPlatformServices();

}  // namespace host
