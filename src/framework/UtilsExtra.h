#pragma once
// Cash amounts as text, with an invariant format (',' between thousands, '.' before decimals).
#include <string>

class UtilsExtra {
public:
    // The whole amount grouped in thousands: 1234567 -> "1,234,567".
    static std::string ToEngCashString(int value);
    // Rounded to cents, halves to the even cent, always two decimals: 12.5 -> "12.50".
    static std::string ToEngCashString(float value);
    // Short cash for counters and price tags: below 1000 the plain number (negatives included),
    // then thousands or millions with one decimal: 999 -> "999", 1500 -> "1.5K",
    // 999999 -> "1000.0K", 2500000 -> "2.5M".
    static std::string ToCashText(int cash);
};
