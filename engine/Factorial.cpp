// n! in Extended, multiplied up from 1 so that each partial product is rounded once.
#include "engine/Factorial.h"

#include <cmath>

long double Factorial(std::uint8_t n)
{
    long double product = 1;
    for (int factor = 1; factor <= n; ++factor) {
        product *= factor;
    }
    return product;
}

long double stepsizeFor(std::uint8_t filecount)
{
    return std::trunc(Factorial(filecount) / 10000);
}
