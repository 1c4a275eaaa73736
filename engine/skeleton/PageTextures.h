// Textures of atlas pages. Straight-alpha pages come from the Director's texture cache.
// Premultiplied pages are turned back into straight alpha once (the renderer keeps textures
// straight and premultiplies itself) and shared while some skeleton uses them.
#pragma once

#include "engine/skeleton/AtlasData.h"

namespace eng {

class Texture2D;

namespace skel {

// The page's texture, retained for the caller; null (logged) when the image cannot be read.
Texture2D* acquirePageTexture(const AtlasPage& page);
// Gives back a texture from acquirePageTexture.
void releasePageTexture(Texture2D* texture);

}  // namespace skel
}  // namespace eng
