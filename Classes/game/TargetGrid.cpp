#include "game/TargetGrid.h"

#include <algorithm>
#include <cmath>

#include "game/creep.h"

// About a third of the smallest attack radius, so a query looks at a few cells.
static constexpr float kCellSize = 64.f;
// Creeps strewn far apart get larger cells rather than a huge grid.
static constexpr int kMaxCellsPerSide = 64;

static bool finite(const eng::Point& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Builds and queries bin through the same monotone mapping, so a creep within
// reach always lies in a cell the query's box covers. Clamped first, the value
// is never negative, so the conversion truncates like floor.
int TargetGrid::cellX(float x) const {
    return static_cast<int>(std::clamp((x - m_originX) * m_inverseCellSize, 0.f, m_lastColumn));
}

int TargetGrid::cellY(float y) const {
    return static_cast<int>(std::clamp((y - m_originY) * m_inverseCellSize, 0.f, m_lastRow));
}

void TargetGrid::rebuild(const std::vector<mlCreep*>& creeps) {
    m_entries.clear();
    m_loose.clear();
    m_cellOrdinals.clear();
    m_maxBodyRadius = 0.f;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    bool any = false;
    for (mlCreep* creep : creeps) {
        m_entries.push_back({creep});
        m_maxBodyRadius = std::max(m_maxBodyRadius, creep->getRadiusBody());
        const eng::Point& p = creep->getPosition();
        if (!finite(p)) {
            continue;
        }
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    float span = std::max(maxX - minX, maxY - minY);
    m_cellSize = std::max(kCellSize, span / static_cast<float>(kMaxCellsPerSide - 1));
    m_originX = minX;
    m_originY = minY;
    m_columns = std::min(kMaxCellsPerSide, static_cast<int>((maxX - minX) / m_cellSize) + 1);
    m_rows = std::min(kMaxCellsPerSide, static_cast<int>((maxY - minY) / m_cellSize) + 1);
    m_inverseCellSize = 1.f / m_cellSize;
    m_lastColumn = static_cast<float>(m_columns - 1);
    m_lastRow = static_cast<float>(m_rows - 1);

    // Counting sort of the ordinals by cell keeps them ascending within each cell.
    size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
    m_cellStart.assign(cells + 1, 0);
    m_cellOf.resize(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const eng::Point& p = m_entries[i].creep->getPosition();
        if (!finite(p)) {
            m_cellOf[i] = -1;
            m_loose.push_back(static_cast<uint32_t>(i));
            continue;
        }
        int cell = cellY(p.y) * m_columns + cellX(p.x);
        m_cellOf[i] = cell;
        ++m_cellStart[static_cast<size_t>(cell) + 1];
    }
    for (size_t c = 1; c <= cells; ++c) {
        m_cellStart[c] += m_cellStart[c - 1];
    }
    m_cellOrdinals.resize(m_cellStart[cells]);
    // m_cellStart[c] is used as the fill cursor of cell c, then moved back.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_cellOf[i] >= 0) {
            m_cellOrdinals[m_cellStart[static_cast<size_t>(m_cellOf[i])]++] = static_cast<uint32_t>(i);
        }
    }
    for (size_t c = cells; c > 0; --c) {
        m_cellStart[c] = m_cellStart[c - 1];
    }
    m_cellStart[0] = 0;
    m_valid = true;
}

void TargetGrid::add(mlCreep* creep) {
    m_loose.push_back(static_cast<uint32_t>(m_entries.size()));
    m_entries.push_back({creep});
    m_maxBodyRadius = std::max(m_maxBodyRadius, creep->getRadiusBody());
}

void TargetGrid::remove(const mlCreep* creep) {
    for (Entry& entry : m_entries) {
        if (entry.creep == creep) {
            entry.creep = nullptr;
            return;
        }
    }
}

void TargetGrid::collect(const eng::Point& center, float reach,
                         std::vector<std::pair<uint32_t, mlCreep*>>& out) const {
    auto take = [&](uint32_t ordinal) {
        if (mlCreep* creep = m_entries[ordinal].creep) {
            out.emplace_back(ordinal, creep);
        }
    };
    for (uint32_t ordinal : m_loose) {
        take(ordinal);
    }
    if (m_columns == 0 || reach < 0.f) {
        return;
    }
    int x0 = cellX(center.x - reach), x1 = cellX(center.x + reach);
    int y0 = cellY(center.y - reach), y1 = cellY(center.y + reach);
    for (int y = y0; y <= y1; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_columns);
        uint32_t begin = m_cellStart[row + static_cast<size_t>(x0)];
        uint32_t end = m_cellStart[row + static_cast<size_t>(x1) + 1];
        // The cells of one row are contiguous, so a row is one run.
        for (uint32_t i = begin; i < end; ++i) {
            take(m_cellOrdinals[i]);
        }
    }
}

void TargetGrid::appendInOrder(std::vector<std::pair<uint32_t, mlCreep*>>& found,
                               std::vector<mlObject*>& out) const {
    // A few finds, or finds spread thinly over many ordinals, are sorted; dense
    // ones are put in place by ordinal and read back, which costs the span of
    // their ordinals instead of a sort. Ordinals are unique, so both give the
    // same order.
    constexpr size_t kSortedAtMost = 24;
    bool sort = found.size() <= kSortedAtMost;
    if (!sort) {
        uint32_t low = found.front().first, high = low;
        for (const auto& f : found) {
            low = std::min(low, f.first);
            high = std::max(high, f.first);
        }
        // A sort costs about log2(n) steps per find; the walk one per ordinal.
        size_t logN = 0;
        for (size_t n = found.size(); n > 1; n >>= 1) {
            ++logN;
        }
        sort = static_cast<size_t>(high - low) + 1 > found.size() * (logN + 2);
    }
    if (sort) {
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& f : found) {
            out.push_back(f.second);
        }
        found.clear();
        return;
    }
    if (m_byOrdinal.size() < m_entries.size()) {
        m_byOrdinal.resize(m_entries.size(), nullptr);
    }
    uint32_t first = found.front().first, last = first;
    for (const auto& f : found) {
        m_byOrdinal[f.first] = f.second;
        first = std::min(first, f.first);
        last = std::max(last, f.first);
    }
    for (uint32_t i = first; i <= last; ++i) {
        if (m_byOrdinal[i]) {
            out.push_back(m_byOrdinal[i]);
            m_byOrdinal[i] = nullptr;
        }
    }
    found.clear();
}
