#pragma once

namespace Halvane::EngineLayer {

// While one lives, whatever the process writes to file descriptor 2 goes to /dev/null; the old stderr
// is back when it ends. The system libraries the game opens devices through (ALSA, the audio servers'
// clients, libwayland) print their own errors there while they probe for devices that are not there;
// the game says in its own single line what that means for the player. Only for short stretches on
// the main thread: another thread's stderr lines in between would be lost too.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;  // the real stderr, duplicated; -1 when nothing was redirected
};

}  // namespace Halvane::EngineLayer
