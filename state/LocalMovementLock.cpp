/*
 * Keeps a set of owner pointers and counts movement as locked while the set is not empty, so of
 * two overlapping sequences the first to finish does not free the ship. The pointers are compared,
 * never dereferenced.
 */
#include "state/LocalMovementLock.h"

#include <unordered_set>

namespace QELT::State {
namespace {

std::unordered_set<const void*>& Owners() {
    static std::unordered_set<const void*> owners;
    return owners;
}

}  // namespace

void LocalMovementLock::Acquire(const void* owner) {
    // A null owner is ignored and so can never hold the lock.
    if (owner) Owners().insert(owner);
}

void LocalMovementLock::Release(const void* owner) {
    Owners().erase(owner);
}

bool LocalMovementLock::IsLocked() {
    return !Owners().empty();
}

bool LocalMovementLock::IsHeldBy(const void* owner) {
    return Owners().count(owner) != 0;
}

std::size_t LocalMovementLock::OwnerCount() {
    return Owners().size();
}

void LocalMovementLock::ResetOnPlay() {
    Owners().clear();
}

}  // namespace QELT::State
