// A child process writes consistent states into a file store and flushes each
// one, reporting every completed flush through a pipe; the parent kills it with
// SIGKILL at a random moment and reopens the store. The store must hold one
// whole state, never a mix, and never one older than the last reported flush.
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The CTest run; `store_crash 200` is the longer check.
constexpr int kDefaultRounds = 60;
constexpr int kKeysPerState = 6;

// Texts that exercise the escaping: newlines, tabs, quotes, backslashes, non-ASCII.
std::string textFor(int n) {
    return "state " + std::to_string(n) + "\n\t\"quoted\" \\ back\xC3\xA9 \xE2\x9C\x93 " +
           std::string(n % 7, 'x');
}

void writeState(eng::KeyValueStore& store, int n) {
    store.setIntegerForKey("counter", n);
    store.setFloatForKey("half", static_cast<float>(n) * 0.5f);
    store.setBoolForKey("odd", n % 2 == 1);
    store.setStringForKey("text", textFor(n));
    store.setIntegerForKey("check", n * 7 + 3);
    for (int k = 0; k < kKeysPerState; ++k) {
        store.setIntegerForKey("level_" + std::to_string(k) + "score", n + k);
    }
}

[[noreturn]] void runChild(const std::string& path, int reportFd, int startAt) {
    eng::setLogSink([](const std::string&) {});
    eng::KeyValueStore store;
    store.open(path);
    int n = store.getIntegerForKey("counter", startAt);
    for (;;) {
        ++n;
        writeState(store, n);
        if (store.flush()) {
            // A blocked pipe only slows the child down; the state is already on disk.
            if (::write(reportFd, &n, sizeof(n)) != static_cast<ssize_t>(sizeof(n))) {
                _exit(3);
            }
        }
    }
}

// Empty text when the values are one whole state (or a fresh store); else what is wrong.
std::string checkConsistent(const eng::KeyValueStore::Values& values, int& n) {
    n = 0;
    if (values.empty()) {
        return {};
    }
    auto counter = values.find("counter");
    if (counter == values.end() || !std::holds_alternative<int>(counter->second)) {
        return "no counter";
    }
    n = std::get<int>(counter->second);
    auto expectInt = [&](const std::string& key, int expected) -> std::string {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<int>(it->second) ||
            std::get<int>(it->second) != expected) {
            return "key " + key + " does not match counter " + std::to_string(n);
        }
        return {};
    };
    if (values.size() != static_cast<size_t>(5 + kKeysPerState)) {
        return "unexpected number of keys: " + std::to_string(values.size());
    }
    if (auto e = expectInt("check", n * 7 + 3); !e.empty()) {
        return e;
    }
    for (int k = 0; k < kKeysPerState; ++k) {
        if (auto e = expectInt("level_" + std::to_string(k) + "score", n + k); !e.empty()) {
            return e;
        }
    }
    auto half = values.find("half");
    if (half == values.end() || !std::holds_alternative<float>(half->second) ||
        std::get<float>(half->second) != static_cast<float>(n) * 0.5f) {
        return "half does not match";
    }
    auto odd = values.find("odd");
    if (odd == values.end() || !std::holds_alternative<bool>(odd->second) ||
        std::get<bool>(odd->second) != (n % 2 == 1)) {
        return "odd does not match";
    }
    auto text = values.find("text");
    if (text == values.end() || !std::holds_alternative<std::string>(text->second) ||
        std::get<std::string>(text->second) != textFor(n)) {
        return "text does not match";
    }
    return {};
}

int readLastReport(int fd, int& last) {
    int count = 0;
    int value = 0;
    for (;;) {
        const ssize_t got = ::read(fd, &value, sizeof(value));
        if (got == static_cast<ssize_t>(sizeof(value))) {
            last = value;
            ++count;
        } else {
            return count;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int kRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    const fs::path dir = fs::temp_directory_path() / ("store_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A directory that does not exist yet: the store creates it.
    const std::string path = (dir / "nested" / "store.txt").string();

    std::mt19937 rng(20261222u);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    int failures = 0;
    int lastKnown = 0;  // the highest counter reported as flushed so far, across rounds
    int roundsWithData = 0;

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) {
            ::close(fds[0]);
            runChild(path, fds[1], 0);
        }
        ::close(fds[1]);
        // Wait for the child's first finished flush so that, however slow or loaded the
        // machine, the kill lands while the child is busy writing and not while it starts up.
        int first = 0;
        ssize_t gotFirst = 0;
        do {
            gotFirst = ::read(fds[0], &first, sizeof(first));
        } while (gotFirst < 0 && errno == EINTR);
        int reported = lastKnown;
        int reports = 0;
        if (gotFirst == static_cast<ssize_t>(sizeof(first))) {
            reported = first;
            ++reports;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "round %d: child ended on its own (status %d)\n", round, status);
            ++failures;
        }
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        reports += readLastReport(fds[0], reported);
        if (reports > 0) {
            ++roundsWithData;
        }
        ::close(fds[0]);

        eng::KeyValueStore store;
        store.open(path);
        int n = 0;
        const std::string problem = checkConsistent(store.getAllValues(), n);
        if (!problem.empty()) {
            std::fprintf(stderr, "round %d: broken store: %s\n", round, problem.c_str());
            ++failures;
        } else if (n < reported) {
            std::fprintf(stderr, "round %d: store went back to %d after %d was flushed\n", round, n,
                         reported);
            ++failures;
        } else if (n > reported + 1) {
            // At most the flush in progress at the kill can be newer than the last report.
            std::fprintf(stderr, "round %d: store holds %d, never written (last %d)\n", round, n, reported);
            ++failures;
        }

        // The backup is one whole state too, never newer than the store.
        eng::KeyValueStore::Values backup;
        std::string backupText;
        {
            FILE* f = std::fopen((path + ".bak").c_str(), "rb");
            if (f) {
                char buffer[4096];
                size_t got;
                while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
                    backupText.append(buffer, got);
                }
                std::fclose(f);
                int b = 0;
                if (!eng::KeyValueStore::parse(backupText, backup)) {
                    std::fprintf(stderr, "round %d: backup does not parse\n", round);
                    ++failures;
                } else if (const std::string p = checkConsistent(backup, b); !p.empty() || b > n) {
                    std::fprintf(stderr, "round %d: bad backup (%s, %d > %d)\n", round, p.c_str(), b, n);
                    ++failures;
                }
            }
        }
        // A store read as damaged would have been moved aside: none may ever be.
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                std::fprintf(stderr, "round %d: the store was found damaged: %s\n", round,
                             entry.path().c_str());
                ++failures;
                fs::remove(entry.path());
            }
        }
        lastKnown = n;
    }

    fs::remove_all(dir);
    if (roundsWithData < kRounds / 2) {
        // Otherwise the kills came too early to test anything.
        std::fprintf(stderr, "only %d of %d rounds flushed anything\n", roundsWithData, kRounds);
        ++failures;
    }
    std::printf("store_crash: %d rounds, %d with data, last counter %d, %d failures\n", kRounds,
                roundsWithData, lastKnown, failures);
    return failures == 0 ? 0 : 1;
}
