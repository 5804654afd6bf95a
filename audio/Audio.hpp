#pragma once
// The synthesiser's public API: every sound of the game is computed here at start-up, as
// single-channel 44100 Hz float samples.

#include "audio/AudioSynth.hpp"
#include "audio/MusicFactory.hpp"
#include "audio/Pitch.hpp"
#include "audio/SfxFactory.hpp"
#include "audio/WaveBuffer.hpp"
#include "audio/WaveTable.hpp"
