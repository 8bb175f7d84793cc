/*
 * Hands out slots of the global table from a free list threaded through the slots, and changes a
 * slot's generation on release so that ids taken earlier stop matching.
 */
#include "engine/core/Ref.h"

#include <algorithm>

namespace engine::detail {

namespace {

void Grow(RefTable& t) {
  // Capacity goes 1024, 2048, 4096; ids hold indexes, so moving the array leaves them valid.
  const uint32_t capacity = std::max<uint32_t>(1024, t.capacity * 2);
  auto* slots = new RefSlot[capacity];
  std::copy(t.slots, t.slots + t.size, slots);
  delete[] t.slots;
  t.slots = slots;
  t.capacity = capacity;
}

}  // namespace

RefId AcquireRef() {
  RefTable& t = g_refTable;
  uint32_t index;
  if (t.freeHead != UINT32_MAX) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    if (t.size == t.capacity) Grow(t);
    index = t.size++;
  }
  RefSlot& s = t.slots[index];
  s.ending = false;
  return {index, s.generation};
}

void ReleaseRef(RefId id) {
  if (id.generation == 0) return;
  RefTable& t = g_refTable;
  RefSlot& s = t.slots[id.index];
  // A second release of the same id stops here, so the slot does not enter the free list twice.
  if (s.generation != id.generation) return;
  // Generation 0 means "no target"; a slot that wraps around skips it.
  if (++s.generation == 0) s.generation = 1;
  s.ending = false;
  s.nextFree = t.freeHead;
  t.freeHead = id.index;
}

void MarkRefEnding(RefId id) {
  if (detail::RefAlive(id)) g_refTable.slots[id.index].ending = true;
}

}  // namespace engine::detail
