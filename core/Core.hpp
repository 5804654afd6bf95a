#pragma once
// Everything the engine-free game core offers. Tools, tests and hosts include this one header.

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/foundation/RectI.hpp"
#include "core/foundation/Rgba.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Util.hpp"
#include "core/foundation/Vec2.hpp"
