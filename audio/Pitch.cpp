/*
 * Doubles the frequency every 12 notes, so note 57 gives 220 Hz.
 */
#include "audio/Pitch.hpp"

#include <cmath>

namespace Halvane::Core::Audio {

double Pitch::FromMidi(int midi) { return 440.0 * std::pow(2.0, static_cast<double>(midi - 69) / 12.0); }

}  // namespace Halvane::Core::Audio
