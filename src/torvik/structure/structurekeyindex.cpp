/*
 * Finds structure nodes by key in one flat vector of slots with linear probing. Each slot keeps
 * the hash of its node's key, so grow re-places entries without hashing again and a probe compares
 * strings only when the hashes match. The table is always a power of two in size and at most half
 * full, so a probe always reaches a free slot. Removal shifts later entries back instead of
 * leaving markers.
 */
#include "torvik/structure/structurekeyindex.h"

#include "torvik/structure/structurenode.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t SmallestTable = 64;

} // namespace

std::size_t StructureKeyIndex::hashOf(QStringView key)
{
    return qHash(key, QHashSeed::globalSeed());
}

std::size_t StructureKeyIndex::slotOf(QStringView key, std::size_t hash) const
{
    // The mask works only because the size is a power of two: 64 to start, then doubled, or
    // rounded up by bit_ceil.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    while (m_slots[at].node && !(m_slots[at].hash == hash && QStringView(m_slots[at].node->key) == key))
        at = (at + 1) & mask;
    return at;
}

StructureNode *StructureKeyIndex::find(QStringView key) const
{
    // Besides saving a probe, this keeps an empty, never-grown vector from being masked with size
    // minus one.
    if (m_size == 0)
        return nullptr;
    return m_slots[slotOf(key, hashOf(key))].node;
}

bool StructureKeyIndex::insert(StructureNode *node)
{
    const QStringView key = node->key;
    // At most half full, so that a probe ends soon.
    if ((m_size + 1) * 2 > m_slots.size())
        grow(std::max(SmallestTable, m_slots.size() * 2));
    const std::size_t hash = hashOf(key);
    Slot &slot = m_slots[slotOf(key, hash)];
    if (slot.node)
        return false;
    slot = Slot{hash, node};
    ++m_size;
    return true;
}

void StructureKeyIndex::remove(QStringView key)
{
    if (m_size == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slotOf(key, hashOf(key));
    if (!m_slots[hole].node)
        return;
    m_slots[hole] = Slot{};
    --m_size;
    // Moves back the entries after the hole that their probe passed it by,
    // so that no probe stops early at the freed slot.
    for (std::size_t at = (hole + 1) & mask; m_slots[at].node; at = (at + 1) & mask) {
        const std::size_t home = m_slots[at].hash & mask;
        // The entry moves when its home lies at or before the hole along its probe. With mask 63
        // and the hole at 10, an entry at 12 with home 9 gives 3 >= 2 and moves, while home 11
        // gives 1 >= 2 and stays.
        const bool passedHole = ((at - home) & mask) >= ((at - hole) & mask);
        if (passedHole) {
            m_slots[hole] = m_slots[at];
            m_slots[at] = Slot{};
            hole = at;
        }
    }
}

void StructureKeyIndex::clear()
{
    // The slots stay allocated, so refilling a cleared tree does not grow again.
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_size = 0;
}

void StructureKeyIndex::reserve(std::size_t keys)
{
    if (keys > capacity())
        grow(std::bit_ceil(std::max(SmallestTable, keys * 2)));
}

void StructureKeyIndex::grow(std::size_t slotCount)
{
    // After the swap, m_slots is the new empty table and old holds the entries to re-place.
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.node)
            continue;
        std::size_t at = slot.hash & mask;
        while (m_slots[at].node)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
