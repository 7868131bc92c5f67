// Number and time conversions shared by the whole program: the size syntax and the
// display formats. Everything shown to the user goes through these, so one decimal
// separator governs all of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The separator used by FloatToStr, FloatToStrF and StrToFloat. Initialised from the
// system locale (LC_NUMERIC of the environment) on first use; the size syntax of Val
// never uses it.
const std::string &decimalSeparator();
void setDecimalSeparator(std::string separator);
// What the environment's LC_NUMERIC names, read afresh; "." when it names nothing usable.
std::string systemDecimalSeparator();

struct ValResult {
    long double value = 0; // +-infinity when the text is well-formed but beyond the Extended range
    int errorPosition = 0; // 0 for an accepted text, else the 1-based position of the first misfit
};

// The size syntax: leading blanks (code 32), optional sign, mantissa with at most one ".",
// optional exponent ("E"/"e", optional sign, at least one digit), nothing after.
ValResult Val(std::string_view text);

// General format, at most 15 significant digits: 681574400, 307.2, 1.5E20.
std::string FloatToStr(long double value);

// Fixed-point: rounded once to `precision` significant digits or `digits` decimals,
// whichever is coarser, then shown with exactly `digits` decimals.
std::string FloatToStrF(long double value, int precision, int digits);

std::string IntToStr(std::int64_t value);

// Reads what FloatToStr writes. Returns false, leaving `value` alone, for anything else.
bool StrToFloat(std::string_view text, long double &value);

// A time of day, given as the fraction of a day, as "hh:mm:ss".
std::string TimeToStr(double dayFraction);

} // namespace platform
