#pragma once
// One tab at a time on the saved progress. Tabs of one browser share the
// IndexedDB behind the progress folder, and each would write its whole state
// over the others'. The page asks the browser's Web Locks for the store's lock
// without waiting; the browser keeps it for the page until the page goes away
// (closed, reloaded, crashed), so no lock is ever left behind.
//
// Once the lock is held the folder is read again from IndexedDB, so the store
// opens on what a tab that just closed saved, not on what the page found when it
// began loading.
#include <functional>
#include <string>

namespace eng {

// Calls `done(true)` once the lock is held and the folder read, `done(false)`
// when another tab holds it. A browser without Web Locks (or one that refuses
// the request) gets no lock: logged to the console, and `done(true)`.
void requestStoreLock(const std::string& name, const std::string& folder,
                      std::function<void(bool held)> done);

}  // namespace eng
