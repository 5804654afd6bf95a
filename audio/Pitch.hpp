#pragma once

namespace Halvane::Core::Audio {

// Equal-tempered MIDI note numbers to frequency: note 69 is A4 = 440 Hz, 12 notes per octave.
struct Pitch {
    static double FromMidi(int midi);
};

}  // namespace Halvane::Core::Audio
