// Test support for the menu tests: a game over an in-memory save store whose calendar always reads
// 1 December, and the lookups of the current screen's buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.hpp"

namespace Halvane::Core::MenuFixtures {

constexpr float Frame = 1.0f / 60.0f;  // s: one 60 Hz frame

struct MenuGame {
    MemorySaveStore Store;
    std::unique_ptr<Game> G;

    explicit MenuGame(uint32_t tickMs, const HostCaps& host = HostCaps())
        : G(std::make_unique<Game>(&Store, tickMs, host)) {
        G->Today = [] { return std::string("12-01"); };
    }

    const UiButton* Find(const std::string& id) const {
        for (const UiButton& b : G->Buttons) {
            if (b.Id == id) return &b;
        }
        return nullptr;
    }
    int32_t IndexOf(const std::string& id) const {
        for (size_t i = 0; i < G->Buttons.size(); ++i) {
            if (G->Buttons[i].Id == id) return static_cast<int32_t>(i);
        }
        return -1;
    }
};

}  // namespace Halvane::Core::MenuFixtures
