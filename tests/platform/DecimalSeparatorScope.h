// Sets the decimal separator for one test and puts the previous one back afterwards.
#pragma once

#include "platform/Conversions.h"

#include <string>

class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(std::string separator) : previous_(platform::decimalSeparator())
    {
        platform::setDecimalSeparator(std::move(separator));
    }
    ~DecimalSeparatorScope() { platform::setDecimalSeparator(previous_); }
    DecimalSeparatorScope(const DecimalSeparatorScope &) = delete;
    DecimalSeparatorScope &operator=(const DecimalSeparatorScope &) = delete;

private:
    std::string previous_;
};
