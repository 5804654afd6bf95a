#pragma once

namespace Halvane::WebLayer {

class WebHost;

// The one game of the page: made by StartGame() from main(), reached by the page's exported functions
// (WebClipReady, WebOpenReplay, WebFlush). Null before start-up.
WebHost* RunningHost();
// Makes the host, seeded from the wall clock, and starts its frame loop.
void StartGame();

}  // namespace Halvane::WebLayer
