#pragma once
// The sound library's public API: every sound of the game is computed here at start-up, as
// single-channel 44100 Hz float samples, and the mixer decides what the voices of a back end play.

#include "audio/AudioSynth.hpp"
#include "audio/Mixer.hpp"
#include "audio/MusicFactory.hpp"
#include "audio/Pitch.hpp"
#include "audio/SfxFactory.hpp"
#include "audio/TaskPool.hpp"
#include "audio/WaveBuffer.hpp"
#include "audio/WaveTable.hpp"
