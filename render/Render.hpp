#pragma once
// The software renderer's whole public API.
#include "render/AsciiFont.hpp"
#include "render/Canvas.hpp"
#include "render/CjkFont.hpp"
#include "render/CjkFontData.hpp"
#include "render/DepthTheme.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/RoomArt.hpp"
#include "render/RoomArtCache.hpp"
#include "render/Sprite.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"
