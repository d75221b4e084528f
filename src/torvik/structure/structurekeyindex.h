#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

struct StructureNode;

// The structure tree's nodes by key: an open-addressing table of the nodes
// with the hashes of their own keys, so that growing the table never hashes
// a key again and adding a node copies no string. The tree takes a node out
// before it changes its key or deletes it.
class StructureKeyIndex
{
public:
    // The node of that key, nullptr when none.
    StructureNode *find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    // Adds the node under its key; false (and nothing added) when the key
    // is taken.
    bool insert(StructureNode *node);
    void remove(QStringView key);
    void clear();
    // Room for this many keys without growing.
    void reserve(std::size_t keys);
    std::size_t capacity() const { return m_slots.size() / 2; }
    std::size_t size() const { return m_size; }

private:
    struct Slot
    {
        std::size_t hash = 0;
        StructureNode *node = nullptr; // nullptr: a free slot
    };
    static std::size_t hashOf(QStringView key);
    // The slot holding key, or the free slot where it would go.
    std::size_t slotOf(QStringView key, std::size_t hash) const;
    void grow(std::size_t slotCount);

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};
