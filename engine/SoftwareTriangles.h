// Textured triangles filled straight into an ARGB8888 surface: what SDL's software renderer
// does with triangles it cannot blit, several times faster (its own path converts, modulates
// and blends each pixel through a scratch surface).
//
// Pixel centres inside a triangle are filled, each edge half-open, so triangles sharing an
// edge (the two halves of a quad) leave no gap and cover no pixel twice. Texels are sampled
// nearest, vertex colours interpolated and multiplied in, as SDL does.
#pragma once

#include <SDL2/SDL.h>  // surfaces, vertices, blend modes

#include <functional>  // the half-size picture, made when first needed

namespace eng {

// Whether fillTriangles can draw in this mode (plain over, add, replace).
bool canFillTriangles(SDL_BlendMode mode);

// target: ARGB8888; texture: RGBA32, straight alpha. Nothing is drawn outside `clip`.
// halfTexture (optional): gives the texture at half its size (or null), asked for the first time
// a triangle shows the texture at less than half its size, and sampled by such triangles.
using HalfSizeTexture = std::function<const SDL_Surface*()>;
void fillTriangles(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, SDL_BlendMode mode,
                   const SDL_Vertex* vertices, const int* indices, int indexCount,
                   const HalfSizeTexture& halfTexture = nullptr);

}  // namespace eng
