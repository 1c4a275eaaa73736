// The browser has no system fonts to ask: every family and every character comes from the fonts
// shipped in the content.
#pragma once

#include <memory>  // the lookup handed to the engine

#include "engine/SystemFontLookup.h"

namespace host {

std::unique_ptr<eng::SystemFontLookup> makeWebFontLookup();

}  // namespace host
