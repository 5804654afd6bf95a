#include "core/persist/ProfileNotices.hpp"

namespace Halvane::Core::ProfileNotices {

namespace {

// What the player reads about one trouble: the session played in memory, a save that failed, and the
// progress lost at quitting. Every save text that has no cause of its own says the profile cannot be
// written, which is what such a failure means to the player.
struct Lines {
    const char* InMemory;
    const char* SaveFailed;
    const char* AtQuit;
};

constexpr Lines Unwritable = {"存档无法写入：本次进度不会保存", "进度未能保存：存档无法写入",
                              "未能保存退出前的进度：存档无法写入"};

Lines LinesFor(StoreTrouble why) {
    switch (why) {
        case StoreTrouble::Locked:
            return {"存档被别的程序占用：本次进度不会保存", "进度暂未保存：存档正被别的程序占用",
                    "未能保存退出前的进度：存档正被别的程序占用"};
        case StoreTrouble::DiskFull:
            return {"磁盘已满：本次进度不会保存", "进度未能保存：磁盘已满", "未能保存退出前的进度：磁盘已满"};
        case StoreTrouble::NoPlace:
            return {"找不到存档位置：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::TooBig:
            return {"存档过大，只读取了一部分：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::SecondCopy:
            return {"另一个游戏窗口正在使用这份存档：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::StorageFull:
            return {"浏览器存储已满：本次进度不会保存", "进度未能保存：浏览器存储已满",
                    "未能保存退出前的进度：浏览器存储已满"};
        case StoreTrouble::StorageRefused:
            return {"浏览器不允许本页保存：本次进度不会保存", "进度未能保存：浏览器不允许本页保存",
                    "未能保存退出前的进度：浏览器不允许本页保存"};
        case StoreTrouble::OtherTab:
            return {"游戏已在另一个标签页中打开：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::Newer:
            return {"存档来自更新的版本：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::DamagedNotCopied:
            return {"存档已损坏且无法另存：本次进度不会保存", Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::None:
        case StoreTrouble::Unwritable:
        case StoreTrouble::Count: break;
    }
    return Unwritable;
}

}  // namespace

std::string PlaysInMemory(StoreTrouble why) { return LinesFor(why).InMemory; }

std::string SaveFailed(StoreTrouble why) { return LinesFor(why).SaveFailed; }

std::string SavedAgain() { return "进度已保存。"; }

std::string PutAside(ProfileAside how, std::string_view where) {
    const char* lead = "存档已损坏，原文件已移到 ";
    if (how == ProfileAside::Foreign) lead = "存档格式不符，原文件已移到 ";
    if (how == ProfileAside::DamagedCopy) lead = "存档已损坏，原存档已另存为 ";
    std::string line(lead);
    line += where;
    return line;
}

std::string NotSavedAtQuit(StoreTrouble why) { return LinesFor(why).AtQuit; }

}  // namespace Halvane::Core::ProfileNotices
