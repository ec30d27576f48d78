#pragma once
// ALSA's library prints its own errors straight to standard error (eight lines
// or so when there is no sound card), past any log of ours. SDL opens ALSA
// itself; before it does, this points ALSA's error handler at nothing, so that
// the one clear "sound is off" line of the sound backend is all a player reads.

namespace eng {

// Safe to call more than once and on systems without ALSA (then does nothing).
void quietAlsaErrors();

}  // namespace eng
