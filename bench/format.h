// How the benchmark tables write their figures.
#pragma once

#include <cstdio>
#include <string>

namespace bench_format {

// 1 234 ns as "1.2 µs": three figures at most, in the unit that fits.
inline std::string duration(double ns) {
    char text[32];
    if (ns < 1e3) std::snprintf(text, sizeof text, "%.0f ns", ns);
    else if (ns < 1e6) std::snprintf(text, sizeof text, "%.1f µs", ns / 1e3);
    else std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    return text;
}

// a / b to three figures, or a dash without b.
inline std::string ratio(double a, double b) {
    char text[32];
    std::snprintf(text, sizeof text, b > 0 ? "%.3g" : "–", a / b);
    return text;
}

// 1234567 as "1 234 567".
inline std::string grouped(double value) {
    std::string digits = std::to_string(static_cast<long long>(value + 0.5)), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

}  // namespace bench_format
