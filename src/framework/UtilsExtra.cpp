#include "framework/UtilsExtra.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::string Grouped(std::uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Nearest integer, a half going to the even neighbour.
double RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff > 0.5) return down + 1;
    if (diff < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// One decimal, halves away from zero, of an amount scaled in single precision as the counter has
// always done it (so 999999 shows as "1000.0K", not "1.0M").
std::string OneDecimal(float scaled, const char* unit) {
    const double tenths = std::round(static_cast<double>(scaled) * 10.0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%s", tenths / 10.0, unit);
    return buf;
}

}  // namespace

std::string UtilsExtra::ToCashText(int cash) {
    if (cash < 1000) return std::to_string(cash);
    if (cash < 1000000) return OneDecimal(static_cast<float>(cash) * 0.001f, "K");
    return OneDecimal(static_cast<float>(cash) * 0.000001f, "M");
}

std::string UtilsExtra::ToEngCashString(int value) {
    const std::int64_t v = value;
    const std::string body = Grouped(static_cast<std::uint64_t>(v < 0 ? -v : v));
    return v < 0 ? "-" + body : body;
}

std::string UtilsExtra::ToEngCashString(float value) {
    // Not a number or endless: no amount to show.
    if (!std::isfinite(value)) return "0.00";
    // The cents are rounded from the float product, as the amounts are kept in floats: 0.015
    // makes 1.5 cents and so 0.02.
    const float product = value * 100.0f;
    const double cents = RoundHalfEven(std::isfinite(product) ? static_cast<double>(product)
                                                              : static_cast<double>(value) * 100.0);
    // Rounded away to nothing, a negative amount shows as a plain zero, not "-0.00".
    if (cents == 0) return "0.00";
    if (std::fabs(cents) < 9.0e15) {
        const auto c = static_cast<std::int64_t>(cents);
        const std::uint64_t m = static_cast<std::uint64_t>(c < 0 ? -c : c);
        char frac[4];
        std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(m % 100));
        std::string text = c < 0 ? "-" : "";
        text += std::to_string(m / 100);
        text += '.';
        text += frac;
        return text;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
    return buf;
}
