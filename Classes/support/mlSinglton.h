#pragma once
// Lazily created process-wide service: the first shared() builds it (thread-safe
// static initialisation), and it lives until the process exits.
template <class T>
class mlSinglton {
public:
    static T& shared() {
        static T instance;
        return instance;
    }

protected:
    mlSinglton() = default;
    ~mlSinglton() = default;
    mlSinglton(const mlSinglton&) = delete;
    mlSinglton& operator=(const mlSinglton&) = delete;
};
