#pragma once

namespace eng {

// The Back key (Escape or Backspace on desktop).
inline constexpr int kKeyBack = 8;

}  // namespace eng
