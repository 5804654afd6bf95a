/*
 * Maps the cause of a storage trouble, or the way a profile was put aside, to the catalogue ids of
 * the line the player reads. PlaysInMemory, SaveFailed and NotSavedAtQuit each take one field of
 * the set LinesFor picks, so a cause's wording is chosen in one place. Nothing here keeps state or
 * picks a language.
 */
#include "core/persist/ProfileNotices.hpp"

namespace Halvane::Core::ProfileNotices {

namespace {

// What the player reads about one trouble: the session played in memory, a save that failed, and the
// progress lost at quitting. Every save text that has no cause of its own says the profile cannot be
// written, which is what such a failure means to the player.
struct Lines {
    MsgId InMemory;
    MsgId SaveFailed;
    MsgId AtQuit;
};

// Serves both as the whole answer for causes without a set and as the source of single lines for
// causes that only have their own in-memory text.
constexpr Lines Unwritable = {MsgId::NoticeUnwritableInMemory, MsgId::NoticeUnwritableSaveFailed,
                              MsgId::NoticeUnwritableAtQuit};

Lines LinesFor(StoreTrouble why) {
    switch (why) {
        case StoreTrouble::Locked:
            return {MsgId::NoticeLockedInMemory, MsgId::NoticeLockedSaveFailed, MsgId::NoticeLockedAtQuit};
        case StoreTrouble::DiskFull:
            return {MsgId::NoticeDiskFullInMemory, MsgId::NoticeDiskFullSaveFailed, MsgId::NoticeDiskFullAtQuit};
        // A mixed set: PlaysInMemory(NoPlace) gives NoticeNoPlaceInMemory, while
        // SaveFailed(NoPlace) gives NoticeUnwritableSaveFailed.
        case StoreTrouble::NoPlace: return {MsgId::NoticeNoPlaceInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::TooBig: return {MsgId::NoticeTooBigInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::SecondCopy:
            return {MsgId::NoticeSecondCopyInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::StorageFull:
            return {MsgId::NoticeStorageFullInMemory, MsgId::NoticeStorageFullSaveFailed,
                    MsgId::NoticeStorageFullAtQuit};
        case StoreTrouble::StorageRefused:
            return {MsgId::NoticeStorageRefusedInMemory, MsgId::NoticeStorageRefusedSaveFailed,
                    MsgId::NoticeStorageRefusedAtQuit};
        case StoreTrouble::OtherTab: return {MsgId::NoticeOtherTabInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::Newer: return {MsgId::NoticeNewerInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        case StoreTrouble::DamagedNotCopied:
            return {MsgId::NoticeDamagedNotCopiedInMemory, Unwritable.SaveFailed, Unwritable.AtQuit};
        // Listed by name rather than under a default, so a compiler that checks enum switches can
        // point out a newly added cause. These values, and any number outside the enum, reach the
        // return below.
        case StoreTrouble::None:
        case StoreTrouble::Unwritable:
        case StoreTrouble::Count: break;
    }
    return Unwritable;
}

}  // namespace

MsgText PlaysInMemory(StoreTrouble why) { return MsgText(LinesFor(why).InMemory); }

MsgText SaveFailed(StoreTrouble why) { return MsgText(LinesFor(why).SaveFailed); }

MsgText SavedAgain() { return MsgText(MsgId::NoticeSavedAgain); }

MsgText PutAside(ProfileAside how, std::string_view where) {
    // The starting value also covers None and Count, so a lead is chosen for every input.
    MsgId lead = MsgId::NoticeAsideDamaged;
    if (how == ProfileAside::Foreign) lead = MsgId::NoticeAsideForeign;
    if (how == ProfileAside::DamagedCopy) lead = MsgId::NoticeAsideDamagedCopy;
    return MsgText(lead, {MsgText::Arg("where", std::string(where))});
}

MsgText NotSavedAtQuit(StoreTrouble why) { return MsgText(LinesFor(why).AtQuit); }

}  // namespace Halvane::Core::ProfileNotices
