#pragma once
// The one assertion of the game. A failed condition stops through eng::fatal with
// a message naming the module (as "Classes/game/gameboard"), the line, the
// function signature and the condition text, so tests can intercept it.

[[noreturn]] void mlAssertionFailed(const char* file, int line, const char* signature, const char* condition);

// The module path of a source file: from its "Classes/" folder on, without the extension.
const char* mlModulePath(const char* file, char* buffer, unsigned size);

#define ML_ASSERT(condition)                                                        \
    do {                                                                            \
        if (!(condition)) {                                                         \
            mlAssertionFailed(__FILE__, __LINE__, __PRETTY_FUNCTION__, #condition); \
        }                                                                           \
    } while (false)

// The same, for a check that keeps the module it belongs to while it lives in
// another file: module is a path such as "Classes/game/tower".
#define ML_ASSERT_MODULE(module, condition)                                       \
    do {                                                                          \
        if (!(condition)) {                                                       \
            mlAssertionFailed(module, __LINE__, __PRETTY_FUNCTION__, #condition); \
        }                                                                         \
    } while (false)
