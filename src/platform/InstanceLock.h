#pragma once
#include <string>

// The runtime folder where per-user rendezvous files live: $XDG_RUNTIME_DIR
// when it names a folder, otherwise /tmp. The second part of the pair is the
// suffix that keeps names apart between users in a shared folder ("" in the
// per-user runtime folder, "-<uid>" in /tmp).
struct RuntimeFolder
{
    std::string path;   // without a trailing "/"
    std::string suffix; // appended to names made in it
};
RuntimeFolder FindRuntimeFolder();

// Keeps a name to one process: an exclusive lock on a file in the runtime
// folder. The claim is atomic, and the kernel drops it when the process ends
// in any way, so a crashed process never blocks the next start.
class InstanceLock
{
public:
    enum class Claim
    {
        Claimed,       // this object holds the claim now
        HeldElsewhere, // another process (or another lock object) holds it
        Unavailable,   // the lock file could not be made; nothing is claimed
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `path` is the lock file; claiming again while held gives Claimed.
    Claim TryClaim(const std::string& path);
    bool IsHeld() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};
