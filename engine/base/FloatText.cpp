/*
 * Finds the fewest digits that parse back to the same float, splits them from their decimal
 * exponent, lays them out in both notations and returns the shorter. NaN, infinity and zero are
 * answered first, and the sign is put back at the end.
 */
#include "engine/base/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

std::string shortestFloatText(float value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0.f)
        return std::signbit(value) ? "-0" : "0";

    // The fewest significant digits that read back exactly (9 always do).
    char buffer[64];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, double(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    const bool negative = buffer[0] == '-';
    const char* p = buffer + (negative ? 1 : 0);
    std::string digits(1, *p++);
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p)
            digits += *p;
    }
    const int exponent = std::atoi(p + 1);  // p is at the 'e'
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const int count = int(digits.size());
    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number in fixed notation is written exactly, not padded with zeros.
        char whole[64];
        // Digits beyond the shortest ones come from the real value: 2 to the 30th gives
        // 1073741824, not 1073741800.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(value)));
        fixed = whole;
    } else if (exponent >= 0) {
        // 12.5 has digits 125 and exponent 1, so the point goes after two digits.
        fixed = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    } else {
        // 0.05 has digit 5 and exponent -2, so one zero follows the point.
        fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (count > 1)
        scientific += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    // 0.001 ties with 1e-03 and stays fixed; 100000 loses to 1e+05.
    const std::string& shorter = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? "-" + shorter : shorter;
}

}  // namespace eng
