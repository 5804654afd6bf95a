#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

// Why the profile cannot be saved, now or for the whole session. The back ends name the cause; what
// the player reads about it is written here, once, for every host.
enum class StoreTrouble : int32_t {
    None,
    Locked,            // another program holds the profile locked
    DiskFull,          // the disk has no room
    Unwritable,        // the file or its folder may not be written (or fails in another way)
    NoPlace,           // there is no folder for the profile at all
    TooBig,            // it holds far more than the game ever writes: only a part was read
    SecondCopy,        // another copy of the game on this computer holds the profile
    StorageFull,       // the browser's storage has no room
    StorageRefused,    // the browser does not let the page store anything
    OtherTab,          // the game is open in another tab that holds the profile
    Newer,             // a later version of the game wrote the profile
    DamagedNotCopied,  // the profile is damaged and no copy of it could be kept aside
    Count
};

// A profile that could not be used as it was and was put aside, never deleted.
enum class ProfileAside : int32_t {
    None,
    Damaged,      // a damaged file, moved to a new name
    Foreign,      // a file of another format or layout, moved to a new name
    DamagedCopy,  // a damaged text, copied under a key of its own
    Count
};

// Every line the player reads about the profile, as ids of the catalogue (and the name a profile was put
// aside under): the store keeps them and says them in the language of the moment it hands one out.
// Each fits one toast line.
namespace ProfileNotices {

// The session plays with its profile in memory only, for this reason.
MsgText PlaysInMemory(StoreTrouble why);
// A save did not reach the storage; what it held is kept for the next save.
MsgText SaveFailed(StoreTrouble why);
// Saving works again after it failed: what was kept is written.
MsgText SavedAgain();
// A profile put aside at start-up; `where` is the name it has now (a file name or a storage key).
MsgText PutAside(ProfileAside how, std::string_view where);
// The game quits while the last of the player's progress could not be saved.
MsgText NotSavedAtQuit(StoreTrouble why);

}  // namespace ProfileNotices

}  // namespace Halvane::Core
