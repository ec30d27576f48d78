#pragma once
// A uniform grid over the creeps' positions, so that a tower or a bullet looks
// only at the creeps in the cells its reach overlaps instead of at every creep.
// Each creep keeps its order on the board (its ordinal), so a query can give its
// finds back in the board's creep order. The grid holds positions as they were
// when it was built: the board builds it only while no creep moves.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

class mlCreep;
class mlObject;

class TargetGrid {
public:
    // Bins the creeps, in this order, by their current positions.
    void rebuild(const std::vector<mlCreep*>& creeps);
    // A creep registered after the build; it comes after every binned one.
    void add(mlCreep* creep);
    // A creep that left the board: queries no longer return it.
    void remove(const mlCreep* creep);
    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }

    // The largest body radius of the creeps in the grid.
    float getMaxBodyRadius() const { return m_maxBodyRadius; }

    // Appends (ordinal, creep) for every creep that may lie within reach of the
    // center along both axes: a superset of the creeps within that distance, in
    // no particular order. Needs a finite center and reach.
    void collect(const eng::Point& center, float reach,
                 std::vector<std::pair<uint32_t, mlCreep*>>& out) const;

    // Appends the creeps of `found` (ordinals as collect gave them) to `out` in
    // ascending ordinal, which is the board's order. Empties `found`.
    void appendInOrder(std::vector<std::pair<uint32_t, mlCreep*>>& found, std::vector<mlObject*>& out) const;

private:
    struct Entry {
        mlCreep* creep = nullptr;  // null once removed
    };
    int cellX(float x) const;
    int cellY(float y) const;

    bool m_valid = false;
    float m_originX = 0.f;
    float m_originY = 0.f;
    float m_cellSize = 1.f;
    float m_inverseCellSize = 1.f;
    float m_lastColumn = 0.f;
    float m_lastRow = 0.f;
    int m_columns = 0;
    int m_rows = 0;
    float m_maxBodyRadius = 0.f;
    std::vector<Entry> m_entries;               // by ordinal
    std::vector<uint32_t> m_cellStart;          // per cell, into m_cellOrdinals; one past the end at the back
    std::vector<uint32_t> m_cellOrdinals;       // ordinals grouped by cell, ascending within a cell
    std::vector<uint32_t> m_loose;              // ordinals checked by every query: not finite, or added later
    std::vector<int> m_cellOf;                  // per ordinal, scratch for the build
    mutable std::vector<mlCreep*> m_byOrdinal;  // scratch for appendInOrder, all null between calls
};
