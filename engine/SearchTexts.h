// The texts the search shows: the window titles of its progress and its result lines.
#pragma once

#include <cstddef>
#include <string>

// "12.34% - ZEPU v0.1"
std::string progressTitle(double progress);

// "100% - ZEPU v0.1", once the walk has gone through every step.
std::string completedTitle();

// "Current Result: 595 bytes (2 files). 99.17% of maximum reached", or with
// "Finished. Result: " for the final report.
std::string resultStatusText(bool finalReport, long double bestsize, std::size_t fileCount, long double maxsize);
