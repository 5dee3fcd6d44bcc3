#pragma once
// Cash amounts as text, with an invariant format (',' between thousands, '.' before decimals).
#include <string>

class UtilsExtra {
public:
    // The whole amount grouped in thousands: 1234567 -> "1,234,567".
    static std::string ToEngCashString(int value);
    // Rounded to cents, halves to the even cent, always two decimals: 12.5 -> "12.50".
    static std::string ToEngCashString(float value);
};
