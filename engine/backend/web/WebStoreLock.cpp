/*
 * Carries a C++ callback through the browser's lock request and back. requestStoreLock moves the
 * callback to the heap and passes its address through JavaScript as an opaque context; the
 * exported engine_store_lock_result gets that address back with the answer and runs the callback.
 */
#include "engine/backend/web/WebStoreLock.h"

#include <emscripten.h>

#include <memory>

namespace {

using Done = std::function<void(bool held)>;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void engine_store_lock_result(void* context, int held) {
    // Owns the callback again, so it is freed on return and a context can be answered only once.
    std::unique_ptr<Done> done(static_cast<Done*>(context));
    (*done)(held != 0);
}

// clang-format off
EM_JS(void, ig_request_store_lock, (const char* name, const char* folder, void* context), {
    var lockName = UTF8ToString(name);
    var path = UTF8ToString(folder);
    var answered = false;
    var answer = function(held) {
        // The catch below can fire after an answer has gone out; a second one would reach a freed
        // callback.
        if (answered) return;
        answered = true;
        _engine_store_lock_result(context, held ? 1 : 0);
    };
    var readAgain = function() {
        // A failed read is logged and still answers true, since the lock itself is held.
        FS.syncfs(true, function(err) {
            if (err) console.log('progress: cannot read IndexedDB again (' + path + '): ' + err);
            answer(true);
        });
    };
    if (!navigator.locks || !navigator.locks.request) {
        console.log('progress: this browser has no Web Locks; two tabs of the game could lose progress');
        answer(true);
        return;
    }
    navigator.locks.request(lockName, {ifAvailable: true}, function(lock) {
        if (!lock) { answer(false); return; }
        readAgain();
        return new Promise(function() {});  // held as long as the page lives
    }).catch(function(err) {
        console.log('progress: no lock on the saved progress: ' + err);
        answer(true);
    });
});
// clang-format on

namespace eng {

void requestStoreLock(const std::string& name, const std::string& folder,
                      std::function<void(bool held)> done) {
    ig_request_store_lock(name.c_str(), folder.c_str(), new Done(std::move(done)));
}

}  // namespace eng
