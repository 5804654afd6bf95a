#include "core/foundation/Cfg.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"

// The floor's 7 × 7 grid in the top-right corner, 5 px per cell: visited rooms in their type colour, the
// corridors between visited neighbours, a faint dot on every unvisited room next to a visited one, and a
// white outline round the room the hero is in. Rooms further out stay hidden.
namespace Halvane::Core::Rendering {

namespace {

constexpr int N = Cfg::GridSize;

// A room the hero has entered: the slot holds a room and its runtime state says visited.
bool IsVisited(const RunState& r, int gx, int gy) {
    const DungeonCell* cell = r.Map.At(gx, gy);
    if (cell == nullptr || !cell->Exists) return false;
    const RoomRuntime* room = r.RoomOf(cell);
    return room != nullptr && room->Visited;
}

}  // namespace

void GameRenderer::DrawMinimap(const RunState& r) {
    // Frame and inner field.
    C.FillRectBlend(332, 4, 48, 48, Opaque(8, 10, 14), 0.72f);
    C.FillRect(332, 4, 48, 1, Opaque(66, 76, 90));
    C.FillRect(332, 51, 48, 1, Opaque(40, 46, 56));
    C.FillRect(332, 4, 1, 48, Opaque(56, 64, 76));
    C.FillRect(379, 4, 1, 48, Opaque(40, 46, 56));
    C.FillRectBlend(335, 7, 42, 42, Opaque(12, 14, 19), 0.6f);

    // Which cells are visited, looked up once per frame.
    bool visited[N][N] = {};
    for (int gy = 0; gy < N; ++gy) {
        for (int gx = 0; gx < N; ++gx) visited[gx][gy] = IsVisited(r, gx, gy);
    }

    // Corridors join visited grid neighbours, door or not.
    const Rgba link = Opaque(90, 100, 108);
    for (int gy = 0; gy < N; ++gy) {
        for (int gx = 0; gx < N; ++gx) {
            if (!visited[gx][gy]) continue;
            if (gx + 1 < N && visited[gx + 1][gy]) C.FillRect(343 + 5 * gx, 12 + 5 * gy, 1, 2, link);
            if (gy + 1 < N && visited[gx][gy + 1]) C.FillRect(340 + 5 * gx, 15 + 5 * gy, 2, 1, link);
        }
    }

    // Frontier: rooms that exist next to a visited one but have not been entered.
    static constexpr int dirX[4] = {0, 1, 0, -1};  // up, right, down, left
    static constexpr int dirY[4] = {-1, 0, 1, 0};
    for (int gy = 0; gy < N; ++gy) {
        for (int gx = 0; gx < N; ++gx) {
            if (!visited[gx][gy]) continue;
            for (int d = 0; d < 4; ++d) {
                const int nx = gx + dirX[d];
                const int ny = gy + dirY[d];
                if (!Dungeon::InBounds(nx, ny) || visited[nx][ny]) continue;
                const DungeonCell* n = r.Map.At(nx, ny);
                if (n == nullptr || !n->Exists) continue;
                C.FillRect(340 + 5 * nx, 12 + 5 * ny, 2, 2, Opaque(50, 56, 66));
            }
        }
    }

    // Visited rooms, and the outline of the current one.
    const DungeonCell* here = r.Current != nullptr ? r.Current->Cell : nullptr;
    for (int gy = 0; gy < N; ++gy) {
        for (int gx = 0; gx < N; ++gx) {
            if (!visited[gx][gy]) continue;
            const DungeonCell* cell = r.Map.At(gx, gy);
            const Rgba c = RoomColor(cell->Type);
            const int x = 339 + 5 * gx;
            const int y = 11 + 5 * gy;
            C.FillRect(x, y, 4, 4, c);
            C.FillRect(x, y, 4, 1, Rgba::Mul(c, 1.35f));
            if (cell == here) {
                C.FillRect(x - 1, y - 1, 6, 1, Palette::White);
                C.FillRect(x - 1, y + 4, 6, 1, Palette::White);
                C.FillRect(x - 1, y - 1, 1, 6, Palette::White);
                C.FillRect(x + 4, y - 1, 1, 6, Palette::White);
            }
        }
    }
}

}  // namespace Halvane::Core::Rendering
