// n! in Extended, and the number of orderings per 0.01 % progress step derived from it.
#pragma once

#include <cstdint>

long double Factorial(std::uint8_t n);

// Int(Factorial(filecount) / 10000): 0 below 8 files, 4 for 8, 36 for 9.
long double stepsizeFor(std::uint8_t filecount);
