// Halvane: Duskhollow in a web browser. The page (web/index.html, web/page.js) loads this module and
// the synthesis worker; main() starts the game, which then runs on the page's animation frames.
#include <string>
#include <vector>

#include "web/WebGame.hpp"

// The page passes the browser's languages (navigator.languages, most wanted first) as the arguments.
int main(int argc, char** argv) {
    const std::vector<std::string> languages(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    Halvane::WebLayer::StartGame(languages);
    return 0;
}
