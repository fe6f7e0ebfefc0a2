#pragma once

// Holding one is holding the lock of the application's shared blocks; taking
// that lock is the only way to make one. A function that must run under the
// lock takes it as a parameter, and the blocks are reached only through
// accessors that take it, so that the compiler checks that every reader and
// writer holds the lock. The lock is recursive: a caller that holds one may
// make another, as the snapshot functions do.
class BlocksLock
{
public:
    BlocksLock();
    ~BlocksLock();
    BlocksLock(const BlocksLock&) = delete;
    BlocksLock& operator=(const BlocksLock&) = delete;
};
