/*
 * Hands out atlas page textures and takes them back, with each acquirePageTexture paired with one
 * releasePageTexture. Straight-alpha pages go through the Director's texture cache, while
 * premultiplied ones are converted once and kept in a table by image path. A table entry holds one
 * reference of its own besides one for each user, and drops it when the user count reaches zero.
 */
#include "engine/skeleton/PageTextures.h"

#include <SDL2/SDL.h>  // surface pixel access

#include <algorithm>      // std::min while converting pixels
#include <string>         // paths
#include <unordered_map>  // shared converted pages

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng::skel {

namespace {

struct SharedPage {
  Texture2D* texture = nullptr;
  int users = 0;
};

// Converted premultiplied pages by image path; a page is freed when its last user lets go.
std::unordered_map<std::string, SharedPage>& premultipliedPages() {
  static std::unordered_map<std::string, SharedPage> pages;
  return pages;
}

// rgb / a in place, for an RGBA32 surface.
void unpremultiply(SDL_Surface* surface) {
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    // Rows are pitch bytes apart, which can be more than w * 4.
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      Uint8* px = row + x * 4;
      Uint8 r, g, b, a;
      SDL_GetRGBA(*reinterpret_cast<Uint32*>(px), surface->format, &r, &g, &b, &a);
      // Alpha 0 would divide by zero and has no colour to recover; at 255 the colour is already
      // straight.
      if (a == 0 || a == 255) continue;
      // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
      // covers channels larger than their alpha.
      auto back = [a](Uint8 c) { return Uint8(std::min(255, (c * 255 + a / 2) / a)); };
      *reinterpret_cast<Uint32*>(px) = SDL_MapRGBA(surface->format, back(r), back(g), back(b), a);
    }
  }
  SDL_UnlockSurface(surface);
}

Texture2D* loadStraightFromPremultiplied(const std::string& contentPath) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(contentPath);
  SDL_Surface* surface = path.empty() ? nullptr : loadImageFile(path);
  if (!surface) {
    logError("skeleton page \"%s\" cannot be read", contentPath.c_str());
    return nullptr;
  }
  unpremultiply(surface);
  Texture2D* texture = Texture2D::createWithSurface(surface, contentPath);
  SDL_FreeSurface(surface);
  if (texture) texture->retain();  // kept by the shared table
  return texture;
}

}  // namespace

Texture2D* acquirePageTexture(const AtlasPage& page) {
  if (!page.premultipliedAlpha) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(page.imagePath);
    if (texture) texture->retain();
    return texture;
  }
  // Indexing creates the entry when it is absent, so a failed load must erase it again; the next
  // call then retries.
  SharedPage& shared = premultipliedPages()[page.imagePath];
  if (!shared.texture) shared.texture = loadStraightFromPremultiplied(page.imagePath);
  if (!shared.texture) {
    premultipliedPages().erase(page.imagePath);
    return nullptr;
  }
  ++shared.users;
  shared.texture->retain();
  return shared.texture;
}

void releasePageTexture(Texture2D* texture) {
  if (!texture) return;
  auto& pages = premultipliedPages();
  auto it = pages.find(texture->getPath());
  // The pointer is compared as well as the path, so a straight texture from the cache with the
  // same path does not touch the user count.
  if (it != pages.end() && it->second.texture == texture && --it->second.users == 0) {
    pages.erase(it);
    texture->release();  // the table's reference
  }
  // Gives back the caller's own reference, for straight and converted pages alike.
  texture->release();
}

}  // namespace eng::skel
