#include "engine/backend/sdl/SdlQuietAlsa.h"

#include <dlfcn.h>

namespace eng {

namespace {

// The shape of ALSA's snd_lib_error_handler_t; we take nothing from it.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

}  // namespace

void quietAlsaErrors() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The same shared object SDL loads by this name later; kept loaded for the
    // process's life, since the handler lives in it.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&ignoreAlsaError);
    }
}

}  // namespace eng
