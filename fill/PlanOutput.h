// What zepu-fill prints: the files of each disc on stdout as lines, NUL-ended paths or JSON,
// and a summary per disc on stderr.
#pragma once

#include "fill/DiscPlan.h"
#include "fill/FolderScan.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

struct PlanHeader {
    std::int64_t target = 0;
    std::int64_t block = 1;
    std::int64_t reserve = 0;
    int onlyDisc = 0;   // 0: every disc
    bool image = false; // each disc is an image: its size is the disc's, the files' beside it
};

// "disc<TAB>size<TAB>path" per file; the size is the file's own length, the path as listFieldText
// gives it.
void writeList(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, int onlyDisc);
// The paths of one disc, each followed by a NUL.
void writeNulPaths(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, int disc);
void writeJson(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, const PlanHeader &header);
// One line per unit left out and per disc, and one for what was not placed; every figure the
// true one, however large (a unit left out has its files rounded up to whole blocks).
void writeSummary(std::ostream &err, const Catalogue &catalogue, const DiscPlan &plan, const PlanHeader &header);

// `bytes` for one field of a tab-separated line: a tab, a newline and a backslash inside it
// become \t, \n and \\, so that every line is one file and a reader can undo it.
std::string listFieldText(std::string_view bytes);
// The same, appended to `text`.
void appendListField(std::string &text, std::string_view bytes);

// A JSON string of `bytes`: valid UTF-8 as it is, every other byte as the escape \udcXX of a
// lone low surrogate (XX the byte), which a reader such as Python's surrogateescape turns back
// into the same byte.
std::string jsonString(std::string_view bytes);

// The fill's share of the target in percent with two decimals, rounded down: "100.00" only
// when full.
std::string percentText(std::int64_t fill, std::int64_t target);
