#pragma once
#include <string>

namespace Halvane::EngineLayer {

// One copy of the game per profile: an exclusive lock (flock) on `profile.lock` in the data directory,
// held for as long as this object lives. The kernel lets go of it when the process ends in any way,
// a crash or a kill included, so a lock is never left behind; the file itself stays and is harmless.
// The holder writes its process id into the file, so a second copy can say which process has it.
class ProfileLock {
public:
    enum class State : int32_t {
        Held,      // this process holds the lock: it may save the profile
        Taken,     // another process holds it: play without saving
        Unusable,  // no lock file could be made (no directory, no permission); Problem says why
    };
    static constexpr const char* FileName = "profile.lock";

    // Takes the lock in `dataDir` without waiting.
    explicit ProfileLock(const std::string& dataDir);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    State Status() const { return _state; }
    bool Held() const { return _state == State::Held; }
    // One line for stderr when the lock is not held; empty when it is.
    const std::string& Problem() const { return _problem; }
    // The process id the holder wrote, when another process holds the lock and wrote one; else 0.
    long HolderPid() const { return _holderPid; }

private:
    int _fd = -1;
    State _state = State::Unusable;
    std::string _problem;
    long _holderPid = 0;
};

}  // namespace Halvane::EngineLayer
