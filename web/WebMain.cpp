// Halvane: Duskhollow in a web browser. The page (web/index.html, web/page.js) loads this module and
// the synthesis worker; main() starts the game, which then runs on the page's animation frames.
#include "web/WebGame.hpp"

int main() {
    Halvane::WebLayer::StartGame();
    return 0;
}
