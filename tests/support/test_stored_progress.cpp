// Stored progress as the game reads it back: values an edited or damaged store
// holds outside their range are read within it, logged once and never written
// back on their own; the sound switches are written out the moment they flip.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>
#include <variant>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "support/AudioEngine.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

using Value = eng::KeyValueStore::Value;

eng::KeyValueStore& store() {
    return eng::KeyValueStore::shared();
}

void put(const std::string& key, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                store().setIntegerForKey(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store().setFloatForKey(key, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                store().setBoolForKey(key, v);
            } else {
                store().setStringForKey(key, v);
            }
        },
        value);
}

// A counter and a sound wrapper of their own, so each case reads the store afresh.
struct FreshCounter : ScoreCounter {};
struct FreshAudio : AudioEngine {};

class StoredProgress : public testing::Test {
protected:
    void SetUp() override { store().openInMemory(); }
};

}  // namespace

TEST_F(StoredProgress, ValuesOutsideTheirRangeReadAsTheNearestEndLoggedOnceAndLeftAsStored) {
    struct Case {
        const char* key;
        Value stored;
        int (*read)();
        int expected;
        bool logged;
    };
    int (*passed)() = [] { return UserData::level_getCountPassed(); };
    int (*stars)() = [] { return UserData::level_getScoresByIndex(4); };
    int (*upgrade)() = [] { return UserData::tower_upgradeLevel("laser"); };
    int (*crystals)() = [] { return FreshCounter().getMoney(kMoneyCrystals); };
    const Case cases[] = {
        {"level_passed", Value(-5), passed, 0, true},
        {"level_passed", Value(27), passed, 27, false},
        {"level_passed", Value(28), passed, 27, true},
        {"level_passed", Value(INT_MAX), passed, 27, true},
        {"level_passed", Value(std::string("lots")), passed, 0, true},
        {"level_passed", Value(2.5f), passed, 2, false},
        {"level_4score", Value(99), stars, 3, true},
        {"level_4score", Value(-1), stars, 0, true},
        {"level_4score", Value(3), stars, 3, false},
        {"level_4score", Value(1e30f), stars, 3, true},
        {"tower_upgradelevel_laser", Value(-3), upgrade, 0, true},
        {"tower_upgradelevel_laser", Value(4), upgrade, 4, false},
        {"tower_upgradelevel_laser", Value(9), upgrade, 4, true},
        {"score1", Value(-500), crystals, 0, true},
        {"score1", Value(INT_MAX), crystals, INT_MAX, false},
        {"score1", Value(std::string("99999999999")), crystals, INT_MAX, true},
        {"score1", Value(std::string("1e39")), crystals, INT_MAX, true},
        {"score1", Value(std::string("nan")), crystals, 0, true},
    };
    for (const Case& c : cases) {
        store().openInMemory();
        put(c.key, c.stored);
        store().flush();
        const std::string text = store().getStringForKey(c.key);
        SCOPED_TRACE(std::string(c.key) + " = " + text);
        const int flushes = store().getFlushCount();
        eng::LogCapture capture;
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(capture.lines().size(), c.logged ? 1u : 0u) << "one line, however often it is read";
        if (c.logged && !capture.lines().empty()) {
            EXPECT_TRUE(capture.contains(c.key)) << capture.lines()[0];
        }
        EXPECT_FALSE(store().hasUnflushedChanges()) << "nothing is written back";
        EXPECT_EQ(store().getFlushCount(), flushes);
        EXPECT_EQ(store().getStringForKey(c.key), text);
    }
}

TEST_F(StoredProgress, ThePlayersNextChangeStartsFromTheValueAsRead) {
    // Levels passed of -5 would have shut a player who won level 0 out of the
    // next level; winning it again counts from 0.
    put("level_passed", Value(-5));
    UserData::level_complite(0);
    EXPECT_EQ(store().getIntegerForKey("level_passed"), 1);

    // 99 stars read as 3: two stars keep the stored value, three write 3.
    put("level_2score", Value(99));
    UserData::level_setScoresByIndex(2, 2);
    EXPECT_EQ(store().getIntegerForKey("level_2score"), 99);
    UserData::level_setScoresByIndex(2, 3);
    EXPECT_EQ(store().getIntegerForKey("level_2score"), 3);

    // A garage purchase over a stored -3 buys level 1 instead of stopping the game.
    put("tower_upgradelevel_tesla", Value(-3));
    const int level = UserData::tower_upgradeLevel("tesla");
    UserData::tower_upgradeLevel("tesla", level + 1);
    EXPECT_EQ(store().getIntegerForKey("tower_upgradelevel_tesla"), 1);

    // Crystals stored beyond int, then one found: the balance stays at the maximum.
    put("score1", Value(std::string("5000000000")));
    FreshCounter counter;
    counter.addMoney(kMoneyCrystals, 1, true);
    EXPECT_EQ(store().getIntegerForKey("score1"), INT_MAX);
}

TEST_F(StoredProgress, SoundSwitchesAreFlushedWhenTheyFlipAndOnlyThen) {
    struct Switch {
        const char* name;
        const std::string& key;
        void (AudioEngine::*set)(bool);
    };
    const Switch switches[] = {{"sound", kUserSoundEnabled, &AudioEngine::soundEnabled},
                               {"music", kUserMusicEnabled, &AudioEngine::musicEnabled}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        store().openInMemory();
        FreshAudio audio;  // applies the stored switches (on, when absent)
        EXPECT_EQ(store().getFlushCount(), 0) << "applying the stored value writes nothing";
        (audio.*s.set)(true);
        EXPECT_EQ(store().getFlushCount(), 0) << "nor does setting it to what it is";
        (audio.*s.set)(false);
        EXPECT_EQ(store().getFlushCount(), 1);
        store().simulateRestart();  // what a killed game leaves
        EXPECT_FALSE(store().getBoolForKey(s.key, true));
        (audio.*s.set)(true);
        EXPECT_EQ(store().getFlushCount(), 1);
        store().simulateRestart();
        EXPECT_TRUE(store().getBoolForKey(s.key, false));
    }
}
