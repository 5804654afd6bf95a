#pragma once
#include <span>
#include <string>

namespace Halvane::WebLayer {

class WebHost;

// The one game of the page: made by StartGame() from main(), reached by the page's exported functions
// (WebClipReady, WebOpenReplay, WebFlush). Null before start-up.
WebHost* RunningHost();
// Makes the host, seeded from the wall clock and speaking what `browserLanguages` (navigator.languages,
// most wanted first) ask for, and starts its frame loop.
void StartGame(std::span<const std::string> browserLanguages);

}  // namespace Halvane::WebLayer
