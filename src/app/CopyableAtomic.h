#pragma once
#include <atomic>

// An atomic that a struct of shared values can hold and still be assigned as
// a whole: copying loads the other's value and stores it. Each field stays
// atomic on its own; assigning a fresh struct puts every field back to its
// in-class start value, so that no reset list has to restate them.
template <typename T> class CopyableAtomic : public std::atomic<T>
{
public:
    using std::atomic<T>::atomic;
    using std::atomic<T>::operator=;

    CopyableAtomic() = default;
    CopyableAtomic(const CopyableAtomic& other) : std::atomic<T>(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other)
    {
        this->store(other.load());
        return *this;
    }
};
