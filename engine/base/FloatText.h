#pragma once
// The shortest text that reads back as the same float, as std::to_chars(float)
// writes it: fixed or scientific notation, whichever is shorter (fixed on a tie),
// "inf", "-inf" and "nan" for the special values. Written without to_chars so it
// builds with standard libraries that lack floating-point to_chars.
#include <string>

namespace eng {

std::string shortestFloatText(float value);

}  // namespace eng
