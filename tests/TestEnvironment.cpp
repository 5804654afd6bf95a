// Linked into every test program: headless devices unless the caller chose others, so a test binary
// behaves the same whether ctest or a person starts it.
#include <cstdlib>

namespace {

struct HeadlessDevices {
    HeadlessDevices() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
};

const HeadlessDevices headless;

}  // namespace
