#pragma once
// The fingers down on a touch screen, shared by the backends' input: each gets
// the smallest id from 1 not held by another finger (as on a phone; the mouse
// keeps 0), and where it was last seen, for cancelling it later.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

template <class Key>  // the platform's own finger handle
class FingerIds {
public:
    // A finger going down (again: it keeps its id). Returns its id.
    unsigned press(Key finger, const Vec2& where) {
        auto it = m_down.find(finger);
        if (it == m_down.end())
            it = m_down.emplace(finger, Finger{smallestFree(), where}).first;
        it->second.where = where;
        return it->second.id;
    }
    // A finger that moved; none for one that went down before we listened.
    std::optional<unsigned> move(Key finger, const Vec2& where) {
        auto it = m_down.find(finger);
        if (it == m_down.end())
            return std::nullopt;
        it->second.where = where;
        return it->second.id;
    }
    // A finger lifted or cancelled: its id is free again.
    std::optional<unsigned> release(Key finger) {
        auto it = m_down.find(finger);
        if (it == m_down.end())
            return std::nullopt;
        const unsigned id = it->second.id;
        m_down.erase(it);
        return id;
    }
    // Every finger still down with where it was last seen; all are released.
    std::vector<std::pair<unsigned, Vec2>> releaseAll() {
        std::vector<std::pair<unsigned, Vec2>> fingers;
        for (const auto& [key, f] : m_down)
            fingers.emplace_back(f.id, f.where);
        m_down.clear();
        return fingers;
    }
    size_t size() const { return m_down.size(); }

private:
    struct Finger {
        unsigned id;
        Vec2 where;
    };

    unsigned smallestFree() const {
        unsigned id = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& [key, f] : m_down) {
                if (f.id == id) {
                    taken = true;
                    ++id;
                    break;
                }
            }
        }
        return id;
    }

    std::map<Key, Finger> m_down;
};

}  // namespace eng
