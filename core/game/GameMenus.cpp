#include <algorithm>
#include <optional>
#include <string>

#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/Util.hpp"
#include "core/game/Game.hpp"
#include "core/input/KeyNames.hpp"
#include "core/persist/MetaUpgrades.hpp"
#include "core/persist/SeedCode.hpp"

namespace Halvane::Core {

namespace {
// "boon3", "shop1": the prefix and exactly one digit.
std::optional<int32_t> OneDigitSuffix(std::string_view id, std::string_view prefix) {
    if (id.size() != prefix.size() + 1 || id.substr(0, prefix.size()) != prefix) return std::nullopt;
    const char c = id.back();
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

std::optional<int32_t> IntSuffix(std::string_view id, std::string_view prefix) {
    if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix) return std::nullopt;
    return Util::ParseInt(id.substr(prefix.size()));
}

std::string Numbered(std::string_view prefix, int32_t i) { return std::string(prefix) + std::to_string(i); }

// A key the game reads with a fixed meaning (confirm, help, the keypad's numbers, the volume keys),
// which no action can be bound to.
bool IsFixedKey(std::string_view name) {
    const KeyNames::Key* key = KeyNames::Find(name);
    return key != nullptr && !key->Bindable;
}

// A fixed key as the player knows it.
std::string FixedKeyText(std::string_view name) {
    struct Shown {
        std::string_view Name;
        std::string_view Text;
    };
    static constexpr Shown table[] = {
        {"Escape", "Esc"},
        {"Return", "回车"},
        {"KeypadEnter", "小键盘回车"},
        {"Keypad1", "小键盘 1"},
        {"Keypad2", "小键盘 2"},
        {"Keypad3", "小键盘 3"},
        {"Minus", "-"},
        {"Equals", "="},
        {"Plus", "+"},
        {"KeypadMinus", "小键盘 -"},
        {"KeypadPlus", "小键盘 +"},
    };
    const KeyNames::Key* key = KeyNames::Find(name);
    const std::string_view spelled = key != nullptr ? key->Name : name;
    for (const Shown& s : table) {
        if (s.Name == spelled) return std::string(s.Text);
    }
    return std::string(spelled);
}
}  // namespace

void Game::AddButton(std::string_view id, std::string_view label, int32_t x, int32_t y, int32_t w, int32_t h,
                     bool enabled, int32_t style) {
    UiButton b;
    b.Id = std::string(id);
    b.Label = std::string(label);
    b.Rect = RectI(x, y, w, h);
    b.Enabled = enabled;
    b.Style = style;
    Buttons.push_back(std::move(b));
}

std::string Game::MetaUpgradeLabel(int32_t index) const {
    if (index < 0 || index >= MetaUpgrades::Count) return "";
    const MetaUpgradeDef& def = MetaUpgrades::All()[static_cast<size_t>(index)];
    return def.Name + "  " + std::to_string(Meta.GetLevel(def.Id)) + "/" + std::to_string(def.MaxLevel);
}

void Game::BuildMetaButtons() {
    for (int32_t i = 0; i < MetaUpgrades::Count; ++i) {
        const MetaUpgrade id = MetaUpgrades::All()[static_cast<size_t>(i)].Id;
        const int32_t cost = Meta.Cost(id);
        const int32_t y = 51 + 27 * i;
        if (cost < 0) {
            AddButton(Numbered("meta_buy", i), "已满级", 268, y, 72, 18, false, UiButton::StyleDanger);
        } else {
            AddButton(Numbered("meta_buy", i), "升级 " + std::to_string(cost), 268, y, 72, 18, Meta.Shards >= cost,
                      UiButton::StyleNormal);
        }
    }
}

void Game::BuildKeybindButtons() {
    // Three columns of five, five and three rows.
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        const bool awaited = i == RebindingIndex;
        const std::string label = awaited ? std::string("请按新键...") : KeyBindings::Display(Bindings.Get(i));
        AddButton(Numbered("key_bind", i), label, 62 + (i / 5) * 106, 52 + (i % 5) * 24, 58, 20, true,
                  awaited ? UiButton::StylePrimary : UiButton::StyleNormal);
    }
}

void Game::RebuildButtons() {
    Buttons.clear();
    switch (Screen) {
        case ScreenId::Title: BuildTitleButtons(); break;
        case ScreenId::Meta:
            BuildMetaButtons();
            AddButton("back", "返回", 156, 188, 72, 16, true, UiButton::StyleNormal);
            break;
        case ScreenId::Help:
            AddButton("help_keys", "键位设置", 112, 188, 76, 16, true, UiButton::StyleNormal);
            AddButton("back", "返回", 200, 188, 76, 16, true, UiButton::StyleNormal);
            AddButton("seed_rules", "种子与每日", 30, 188, 72, 16, true, UiButton::StyleNormal);
            break;
        case ScreenId::Keybinds:
            BuildKeybindButtons();
            AddButton("key_reset", "恢复默认", 104, 178, 82, 18, true, UiButton::StyleNormal);
            AddButton("back", "返回", 198, 178, 82, 18, true, UiButton::StyleNormal);
            break;
        case ScreenId::Run: break;
        case ScreenId::BoonChoice:
            if (Run != nullptr) {
                const int32_t n = std::min<int32_t>(3, static_cast<int32_t>(Run->BoonChoices.size()));
                for (int32_t i = 0; i < n; ++i) {
                    AddButton(Numbered("boon", i), "", 26 + 112 * i, 52, 108, 118, true, UiButton::StyleBoonCard);
                }
            }
            AddButton("skip", "跳过，获得废料 ×15", 132, 178, 120, 16, true, UiButton::StyleNormal);
            break;
        case ScreenId::Shop:
            if (Run != nullptr && Run->ShopRoom != nullptr) {
                const std::vector<ShopItem>& stock = Run->ShopRoom->Stock;
                for (int32_t i = 0; i < static_cast<int32_t>(stock.size()); ++i) {
                    AddButton(Numbered("shop", i), "", 56, 52 + 30 * i, 272, 28, !stock[static_cast<size_t>(i)].Sold,
                              UiButton::StyleShopRow);
                }
            }
            AddButton("shop_close", "离开售货机", 152, 176, 80, 16, true, UiButton::StyleNormal);
            break;
        case ScreenId::Pause:
            AddButton("resume", "继续探索", 122, 60, 140, 16, true, UiButton::StylePrimary);
            AddButton("pause_keys", "键位设置", 122, 79, 140, 16, true, UiButton::StyleNormal);
            AddButton("pause_help", "操作说明", 122, 98, 140, 16, true, UiButton::StyleNormal);
            AddButton("music", Settings.MusicOn ? "音乐：开" : "音乐：关", 122, 117, 140, 16, true,
                      UiButton::StyleNormal);
            AddButton("sfx", Settings.SfxOn ? "音效：开" : "音效：关", 122, 136, 140, 16, true, UiButton::StyleNormal);
            AddButton("abandon", "放弃本局", 122, 155, 140, 16, true, UiButton::StyleDanger);
            // In the panel's top-right corner, as on the title: the rows keep their places, and the up
            // arrow from "继续探索" reaches it.
            AddButton("pause_settings", "设置", 238, 20, 36, 14, true, UiButton::StyleNormal);
            // In the small seed panel left of the menu.
            if (Run != nullptr) AddButton("copy_seed", "复制种子", 18, 188, 72, 14, true, UiButton::StyleNormal);
            break;
        case ScreenId::Death:
            AddButton("retry", "再入回廊", 68, 176, 78, 18, true, UiButton::StylePrimary);
            AddButton("death_meta", "维 修 台", 153, 176, 78, 18, true, UiButton::StyleNormal);
            AddButton("title", "返回标题", 238, 176, 78, 18, true, UiButton::StyleNormal);
            // Beside the summary, under the run's seed.
            if (Run != nullptr && LastStats)
                AddButton("copy_seed", "复制种子", 216, 96, 64, 16, true, UiButton::StyleNormal);
            AddSaveReplayButton();
            break;
        case ScreenId::Victory:
            AddButton("victory_next", "再次下潜", 80, 168, 132, 18, true, UiButton::StylePrimary);
            AddButton("title", "返回标题", 224, 168, 84, 18, true, UiButton::StyleNormal);
            if (Run != nullptr && LastStats)
                AddButton("copy_seed", "复制种子", 220, 96, 64, 16, true, UiButton::StyleNormal);
            AddSaveReplayButton();
            break;
        case ScreenId::Replay: BuildReplayButtons(); break;
        case ScreenId::ConfirmNewRun:
            // 返回 first: the focus starts on the answer that loses nothing.
            AddButton("confirm_back", "返回", 198, 124, 64, 16, true, UiButton::StylePrimary);
            AddButton("confirm_start", "放弃并开始", 122, 124, 68, 16, true, UiButton::StyleDanger);
            break;
        case ScreenId::Settings: BuildSettingsButtons(); break;
        case ScreenId::SeedEntry: BuildSeedEntryButtons(); break;
        case ScreenId::Stats: AddButton("back", "返回", 320, 8, 44, 14, true, UiButton::StyleNormal); break;
        case ScreenId::SeedRules: AddButton("back", "返回", 314, 10, 44, 14, true, UiButton::StyleNormal); break;
        case ScreenId::Count: break;
    }
    for (UiButton& b : Buttons) b.Hover = b.Rect.Contains(_mouseX, _mouseY);
    Focus.ApplyHover(Buttons, Screen);
}

void Game::HandleMenuFocus(InputFrame& input) {
    if (input.MouseMoved) {
        Focus.Hide();
        return;
    }
    // The replay screen's arrows change the speed and step frames; its buttons are for the pointer.
    if (Screen == ScreenId::Run || Screen == ScreenId::Replay || IsWaitingForKey()) return;
    if (Screen == ScreenId::Settings && input.NavX != 0 && Focus.Shown) {
        // Left and right change the focused row's value; only up and down walk the rows.
        const int32_t index = Focus.Resolve(Buttons, Screen);
        const std::optional<SettingRow> row =
            index >= 0 ? SettingsMenu::RowOfButton(Buttons[static_cast<size_t>(index)].Id) : std::nullopt;
        if (row) {
            PressSetting(*row, input.NavX < 0 ? SettingsMenu::Press::Left : SettingsMenu::Press::Right);
            RebuildButtons();
        } else {
            // "恢复默认" and "返回" sit side by side: left and right go between them, never up into the rows.
            std::vector<UiButton> pair;
            for (const UiButton& b : Buttons) {
                if (!SettingsMenu::RowOfButton(b.Id)) pair.push_back(b);
            }
            if (Focus.Navigate(pair, Screen, input.NavX, 0)) {
                AddSfx(SfxId::UiMove);
                Focus.ApplyHover(Buttons, Screen);
            }
        }
        input.NavX = 0;
    }
    if ((input.NavX != 0 || input.NavY != 0) && Focus.Navigate(Buttons, Screen, input.NavX, input.NavY)) {
        AddSfx(SfxId::UiMove);
        Focus.ApplyHover(Buttons, Screen);
    }
    if (!input.ConfirmPressed || !Focus.Shown) return;
    const int32_t index = Focus.Resolve(Buttons, Screen);
    if (index < 0) return;
    // The focused button takes the key instead of the screen's own confirm rule.
    input.ConfirmPressed = false;
    const std::string id = Buttons[static_cast<size_t>(index)].Id;  // the action may rebuild the list
    Activate(id);
    RebuildButtons();
}

bool Game::HandlePointer(const InputFrame& input) {
    if (!input.MouseLeftPressed) return false;
    // Last added first: later buttons lie on top.
    for (size_t i = Buttons.size(); i-- > 0;) {
        const UiButton& b = Buttons[i];
        if (!b.Enabled || !b.Rect.Contains(_mouseX, _mouseY)) continue;
        if (const std::optional<SettingRow> row = SettingsMenu::RowOfButton(b.Id)) {
            // The two halves of a volume or choice box step it down and up.
            PressSetting(*row, SettingsMenu::ClickPress(*row, b.Rect, _mouseX));
            return true;
        }
        const std::string id = b.Id;  // the action may rebuild the list
        Activate(id);
        return true;
    }
    return false;
}

bool Game::HandleRebindInput(const InputFrame& input) {
    if (input.CancelPressed || input.PausePressed) {
        RebindingIndex = -1;
        AddSfx(SfxId::UiMove);
        return true;
    }
    if (input.PressedKey.empty()) return false;
    const int32_t i = RebindingIndex;
    if (i < 0 || i >= KeyBindings::ActionCount) {
        // Nothing sensible awaits this key; drop the wait and let the frame go on.
        RebindingIndex = -1;
        return false;
    }
    if (IsFixedKey(input.PressedKey)) {
        // Confirm, help and the volume keys keep their meaning on every screen: say so, and keep waiting
        // for another key.
        ShowToast(FixedKeyText(input.PressedKey) + " 是保留按键，不能绑定。");
        AddSfx(SfxId::Deny);
        return true;
    }
    const KeyBindings before = Bindings;
    Bindings.Set(i, input.PressedKey);
    Bindings.Save(Save);
    RebindingIndex = -1;
    std::string toast = "已绑定：" + std::string(KeyBindings::ActionNames[static_cast<size_t>(i)]) + " -> " +
                        KeyBindings::Display(input.PressedKey);
    // A key another action used is swapped, never shared: the other action's new key is named too.
    for (int32_t j = 0; j < KeyBindings::ActionCount; ++j) {
        if (j == i || before.Get(j) == Bindings.Get(j)) continue;
        toast += "（" + std::string(KeyBindings::ActionNames[static_cast<size_t>(j)]) + " 改为 " +
                 KeyBindings::Display(Bindings.Get(j)) + "）";
    }
    ShowToast(toast);
    AddSfx(SfxId::UiSelect);
    return true;
}

void Game::Activate(std::string_view id) {
    if (id.empty()) return;

    if (const std::optional<int32_t> n = OneDigitSuffix(id, "boon")) {
        PickBoon(*n);
        return;
    }
    if (const std::optional<int32_t> n = OneDigitSuffix(id, "shop")) {
        BuyShop(*n);
        return;
    }
    if (const std::optional<int32_t> n = IntSuffix(id, "meta_buy")) {
        BuyMeta(*n);
        return;
    }
    if (const std::optional<int32_t> n = IntSuffix(id, "seed_char")) {
        if (*n < 0 || *n >= static_cast<int32_t>(SeedCode::Alphabet.size())) return;
        AddSfx(Entry.Add(SeedCode::Alphabet[static_cast<size_t>(*n)]) ? SfxId::UiMove : SfxId::Deny);
        return;
    }
    if (const std::optional<int32_t> n = IntSuffix(id, "key_bind")) {
        // Only rows 0..12 exist; any other number would leave a wait that no key can finish.
        if (*n < 0 || *n >= KeyBindings::ActionCount) return;
        RebindingIndex = *n;
        AddSfx(SfxId::UiSelect);
        return;
    }

    if (const std::optional<SettingRow> row = SettingsMenu::RowOfButton(id)) {
        PressSetting(*row, SettingsMenu::Press::Confirm);
        return;
    }

    if (id == "start") {
        StartRun(false);
    } else if (id == "endless") {
        StartRun(true);
    } else if (id == "victory_next") {
        StartRun();
    } else if (id == "retry") {
        // The same kind of run again: the chosen seed once more, the daily challenge (now practice).
        if (Mode == RunMode::Seeded) {
            StartSeededRun(LastSeed, LastEndless);
        } else if (IsDaily(Mode)) {
            StartDailyRun();
        } else {
            StartRun(LastEndless);
        }
    } else if (id == "daily") {
        StartDailyRun();
    } else if (id == "seed") {
        OpenSeedEntry();
    } else if (id == "stats") {
        OpenStats();
    } else if (id == "seed_rules") {
        Screen = ScreenId::SeedRules;
        AddSfx(SfxId::UiSelect);
    } else if (id == "copy_seed") {
        CopySeed();
    } else if (id == "seed_erase") {
        AddSfx(Entry.Erase() ? SfxId::UiMove : SfxId::Deny);
    } else if (id == "seed_go") {
        ConfirmSeedEntry();
    } else if (id == "meta") {
        Screen = ScreenId::Meta;
        AddSfx(SfxId::UiSelect);
    } else if (id == "death_meta") {
        Run.reset();
        Screen = ScreenId::Meta;
        AddSfx(SfxId::UiSelect);
    } else if (id == "help") {
        Screen = ScreenId::Help;
        HelpReturn = ScreenId::Title;
        AddSfx(SfxId::UiSelect);
    } else if (id == "pause_help") {
        Screen = ScreenId::Help;
        HelpReturn = ScreenId::Pause;
        AddSfx(SfxId::UiSelect);
    } else if (id == "keys" || id == "help_keys" || id == "pause_keys") {
        KeybindsReturn = id == "keys" ? ScreenId::Title : (id == "help_keys" ? ScreenId::Help : ScreenId::Pause);
        Screen = ScreenId::Keybinds;
        RebindingIndex = -1;
        AddSfx(SfxId::UiSelect);
    } else if (id == "settings" || id == "pause_settings") {
        OpenSettings(id == "settings" ? ScreenId::Title : ScreenId::Pause);
    } else if (id == "settings_reset") {
        RestoreSettings();
    } else if (id == "back") {
        if (Screen == ScreenId::Keybinds) {
            Screen = KeybindsReturn;
            RebindingIndex = -1;
        } else if (Screen == ScreenId::Help) {
            Screen = HelpReturn;
        } else if (Screen == ScreenId::Settings) {
            Screen = SettingsReturn;
        } else if (Screen == ScreenId::SeedRules) {
            Screen = ScreenId::Help;
        } else {
            Screen = ScreenId::Title;
        }
        AddSfx(SfxId::UiMove);
    } else if (id == "key_reset") {
        Bindings.ResetDefaults();
        Bindings.Save(Save);
        RebindingIndex = -1;
        ShowToast("已恢复默认键位。");
        AddSfx(SfxId::UiSelect);
    } else if (id == "music") {
        PressSetting(SettingRow::Music, SettingsMenu::Press::Confirm);
    } else if (id == "sfx") {
        PressSetting(SettingRow::Sfx, SettingsMenu::Press::Confirm);
    } else if (id == "shake") {
        PressSetting(SettingRow::Shake, SettingsMenu::Press::Confirm);
    } else if (id == "resume") {
        Screen = RunScreen();
        AddSfx(SfxId::UiMove);
    } else if (id == "skip") {
        SkipBoon();
    } else if (id == "shop_close") {
        if (Run != nullptr) {
            ApplyRunEvent(JournalEvent::CloseShop, 0);
            Screen = ScreenId::Run;
        }
    } else if (id == "abandon" || id == "title") {
        ExitToTitle();  // queues its own "uiMove"
    } else if (id == "quit") {
        if (CanQuit) QuitRequested = true;
    } else if (id == "continue") {
        ContinueRun();
    } else if (id == "confirm_start") {
        if (PendingRun.has_value()) {
            const PendingStart start = *PendingRun;
            PendingRun.reset();
            AbandonSuspended();  // committed with the new run's start
            if (start.Mode == RunMode::Seeded) {
                StartSeededRun(start.Seed, start.Endless);
            } else if (IsDaily(start.Mode)) {
                StartDailyRun();
            } else {
                StartRun(start.Seed, start.Endless);
            }
        } else {
            Screen = ScreenId::Title;
        }
    } else if (id == "confirm_back") {
        PendingRun.reset();
        Screen = ConfirmReturn == ScreenId::ConfirmNewRun ? ScreenId::Title : ConfirmReturn;
        AddSfx(SfxId::UiMove);
    } else if (id == "save_replay") {
        if (LastReplay.empty()) {
            AddSfx(SfxId::Deny);
        } else {
            QueueReplay(LastReplay, _lastReplayName, ReplaySave::Kind::Own);
            AddSfx(SfxId::UiSelect);
        }
    } else if (Viewer != nullptr && id.starts_with("replay_")) {
        ActivateReplayButton(id);
    }
}

void Game::BuildTitleButtons() {
    // The left column; with a suspended run 继续 heads it and the rows close up to fit between the
    // rules at y 103 and 196.
    struct Row {
        std::string_view Id;
        std::string Label;
    };
    std::vector<Row> rows;
    if (Suspended.has_value()) rows.push_back({"continue", "继续·" + std::to_string(Suspended->Depth) + "层"});
    rows.push_back({"start", "开始下潜"});
    rows.push_back({"meta", "维 修 台"});
    rows.push_back({"keys", "键位设置"});
    rows.push_back({"help", "操作说明"});
    if (CanQuit) rows.push_back({"quit", "退出游戏"});
    const bool compact = Suspended.has_value();
    const int32_t pitch = compact ? 15 : 18;
    const int32_t height = compact ? 14 : 16;
    for (size_t i = 0; i < rows.size(); ++i) {
        AddButton(rows[i].Id, rows[i].Label, 44, 106 + pitch * static_cast<int32_t>(i), 118, height, true,
                  i == 0 ? UiButton::StylePrimary : UiButton::StyleNormal);
        if (rows[i].Id == "start") AddButton("endless", "无尽模式", 206, 176, 148, 16, true, UiButton::StyleNormal);
    }
    AddButton("settings", "设置", 340, 4, 40, 14, true, UiButton::StyleNormal);
    // In the sky's top corners, clear of everything else on the title.
    AddButton("daily", "每日挑战", 4, 4, 64, 14, true, UiButton::StyleNormal);
    AddButton("seed", "种子", 72, 4, 40, 14, true, UiButton::StyleNormal);
    AddButton("stats", "统计", 296, 4, 40, 14, true, UiButton::StyleNormal);
}

void Game::AddSaveReplayButton() {
    if (LastReplay.empty()) return;
    AddButton("save_replay", "保存回放", 264, 25, 62, 14, true, UiButton::StyleNormal);
}

void Game::BuildReplayButtons() {
    if (Viewer == nullptr) return;
    if (Viewer->Finished()) {
        AddButton("replay_again", "重新播放", 120, 150, 68, 16, true, UiButton::StylePrimary);
        AddButton("replay_leave", "离开", 196, 150, 68, 16, true, UiButton::StyleNormal);
        return;
    }
    // The bar along the bottom edge, for the pointer and fingers; the keys do the same.
    AddButton("replay_pause", Viewer->Paused ? "播放" : "暂停", 4, 201, 34, 13, true, UiButton::StylePrimary);
    AddButton("replay_slower", "-", 42, 201, 16, 13, true, UiButton::StyleNormal);
    AddButton("replay_faster", "+", 90, 201, 16, 13, true, UiButton::StyleNormal);
    AddButton("replay_step", "单步", 110, 201, 34, 13, Viewer->Paused, UiButton::StyleNormal);
    AddButton("replay_leave", "离开", 346, 201, 34, 13, true, UiButton::StyleNormal);
}

void Game::ActivateReplayButton(std::string_view id) {
    if (id == "replay_pause") {
        Viewer->TogglePause();
    } else if (id == "replay_slower" || id == "replay_faster") {
        Viewer->ChangeSpeed(id == "replay_faster" ? 1 : -1);
    } else if (id == "replay_step") {
        Viewer->StepOnce(Sfx);
    } else if (id == "replay_again") {
        Viewer->Restart();
    } else if (id == "replay_leave") {
        CloseReplay();  // queues its own "uiMove"
        return;
    }
    AddSfx(SfxId::UiSelect);
}

}  // namespace Halvane::Core
