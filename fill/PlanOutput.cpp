// The writers. Paths go out as the bytes the file system holds, but for the escapes that JSON
// and the tab-separated lines need.
#include "fill/PlanOutput.h"

#include "fill/WideBytes.h"
#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

bool onDisc(int number, int onlyDisc)
{
    return onlyDisc == 0 || number == onlyDisc;
}

} // namespace

std::string percentText(std::int64_t fill, std::int64_t target)
{
    auto hundredths = static_cast<std::int64_t>(static_cast<long double>(fill) * 10000 / target);
    if (fill < target)
        hundredths = std::min<std::int64_t>(hundredths, 9999);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

std::string jsonString(std::string_view bytes)
{
    std::string text = "\"";
    while (!bytes.empty()) {
        const std::size_t length = platform::utf8SequenceLength(bytes);
        const auto c = static_cast<unsigned char>(bytes[0]);
        char escape[8];
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\udc%02x", c);
            text += escape;
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            text += escape;
        } else {
            text.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return text + "\"";
}

// The lines are put together in a buffer written a block at a time: a million lines through the
// stream's number formatting take a second.
void writeList(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, int onlyDisc)
{
    constexpr std::size_t block = std::size_t(1) << 16;
    std::string line;
    line.reserve(2 * block);
    const auto appendNumber = [&line](std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.append(digits, end);
    };
    for (std::size_t at = 0; at < plan.discs.size(); ++at) {
        const int number = static_cast<int>(at) + 1;
        if (!onDisc(number, onlyDisc))
            continue;
        const std::vector<int> &units = plan.discs[at].units;
        for (std::size_t next = 0; next < units.size(); ++next) {
            // A disc's units lie anywhere among a million: their records are fetched ahead.
            constexpr std::size_t ahead = 8;
            if (next + 2 * ahead < units.size())
                __builtin_prefetch(&catalogue.units[std::size_t(units[next + 2 * ahead])]);
            if (next + ahead < units.size()) {
                const Unit &later = catalogue.units[std::size_t(units[next + ahead])];
                __builtin_prefetch(&catalogue.files[std::size_t(later.firstFile)]);
            }
            if (next + ahead / 2 < units.size()) {
                const Unit &later = catalogue.units[std::size_t(units[next + ahead / 2])];
                __builtin_prefetch(catalogue.files[std::size_t(later.firstFile)].name);
            }
            const Unit &files = catalogue.units[std::size_t(units[next])];
            for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file) {
                const ScannedFile &scanned = catalogue.files[std::size_t(file)];
                appendNumber(number);
                line += '\t';
                appendNumber(scanned.size);
                line += '\t';
                appendListField(line, catalogue.folderOf(scanned).prefix);
                appendListField(line, scanned.ownName());
                line += '\n';
                if (line.size() >= block) {
                    out.write(line.data(), static_cast<std::streamsize>(line.size()));
                    line.clear();
                }
            }
        }
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void writeNulPaths(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, int disc)
{
    if (disc < 1 || disc > static_cast<int>(plan.discs.size()))
        return;
    for (const int unit : plan.discs[std::size_t(disc - 1)].units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file) {
            const ScannedFile &scanned = catalogue.files[std::size_t(file)];
            out << catalogue.folderOf(scanned).prefix << scanned.ownName() << '\0';
        }
    }
}

void writeJson(std::ostream &out, const Catalogue &catalogue, const DiscPlan &plan, const PlanHeader &header)
{
    // The files of `units` as a JSON array whose entries stand at `indent`.
    const auto filesOf = [&](const std::vector<int> &units, std::string_view indent) {
        const char *separator = "\n";
        for (const int unit : units) {
            const Unit &files = catalogue.units[std::size_t(unit)];
            for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file) {
                const ScannedFile &scanned = catalogue.files[std::size_t(file)];
                out << separator << indent << "{\"path\": " << jsonString(catalogue.path(scanned))
                    << ", \"size\": " << scanned.size;
                if (!scanned.linkTarget().empty())
                    out << ", \"link\": " << jsonString(scanned.linkTarget());
                out << '}';
                separator = ",\n";
            }
        }
        if (*separator == ',')
            out << '\n' << indent.substr(2);
        out << ']';
    };
    out << "{\n  \"target\": " << header.target << ",\n  \"reserve\": " << header.reserve
        << ",\n  \"block\": " << header.block << (header.image ? ",\n  \"image\": \"iso\"" : "")
        << ",\n  \"discCount\": " << plan.discs.size() << ",\n  \"lowerBound\": ";
    // Known where every unit is placed (--all).
    if (plan.lowerBound > 0)
        out << plan.lowerBound << ",\n  \"minimal\": " << (plan.minimal() ? "true" : "false");
    else
        out << "null,\n  \"minimal\": null";
    out << ",\n  \"discs\": [";
    bool firstDisc = true;
    for (std::size_t at = 0; at < plan.discs.size(); ++at) {
        const Disc &disc = plan.discs[at];
        const int number = static_cast<int>(at) + 1;
        if (!onDisc(number, header.onlyDisc))
            continue;
        out << (firstDisc ? "\n" : ",\n") << "    {\n      \"disc\": " << number << ",\n      \"fill\": " << disc.fill;
        if (header.image)
            out << ",\n      \"imageSize\": " << disc.discSize << ",\n      \"filesSize\": " << disc.filesSize;
        out << ",\n      \"percent\": " << percentText(header.image ? disc.discSize : disc.fill, header.target)
            << ",\n      \"optimal\": " << (disc.optimal() ? "true" : "false") << ",\n      \"shortOfOptimumAtMost\": ";
        if (const auto shortfall = disc.provenShortfall())
            out << *shortfall;
        else
            out << "null";
        out << ",\n      \"fileCount\": " << disc.fileCount << ",\n      \"files\": [";
        filesOf(disc.units, "        ");
        out << "\n    }";
        firstDisc = false;
    }
    out << (firstDisc ? "],\n" : "\n  ],\n") << "  \"leftOut\": [";
    filesOf(plan.tooLarge, "    ");
    out << ",\n  \"notPlaced\": [";
    filesOf(plan.unplaced, "    ");
    out << "\n}\n";
}

void appendListField(std::string &text, std::string_view bytes)
{
    const auto special = [](char c) { return c == '\t' || c == '\n' || c == '\\'; };
    if (std::none_of(bytes.begin(), bytes.end(), special)) {
        text.append(bytes);
        return;
    }
    for (const char c : bytes) {
        if (special(c))
            text += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\\\";
        else
            text += c;
    }
}

std::string listFieldText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    appendListField(text, bytes);
    return text;
}

void writeSummary(std::ostream &err, const Catalogue &catalogue, const DiscPlan &plan, const PlanHeader &header)
{
    const std::int64_t target = header.target;
    // The planner's costs stop just above the largest disc; the size of a unit left out is
    // counted again from its files.
    for (const int unit : plan.tooLarge) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        WideBytes bytes = 0;
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            bytes += roundedUpWide(catalogue.files[std::size_t(file)].size, header.block);
        err << "zepu-fill: left out, larger than a disc: " << catalogue.unitPath(files) << " (" << wideBytesText(bytes)
            << " bytes)\n";
    }
    for (std::size_t at = 0; at < plan.discs.size(); ++at) {
        const Disc &disc = plan.discs[at];
        if (header.image)
            err << "disc " << at + 1 << ": image " << disc.discSize << " bytes, " << percentText(disc.discSize, target)
                << "% of " << target << ", files " << disc.filesSize << " bytes, ";
        else
            err << "disc " << at + 1 << ": " << disc.fill << " bytes, " << percentText(disc.fill, target) << "% of "
                << target << ", ";
        err << disc.fileCount << (disc.fileCount == 1 ? " file, " : " files, ");
        const auto shortfall = disc.provenShortfall();
        if (disc.optimal())
            err << "optimal\n";
        else if (shortfall)
            err << "best found, up to " << *shortfall << " bytes short of the optimum\n";
        else
            err << "best found\n";
    }
    if (!plan.unplaced.empty()) {
        std::int64_t files = 0;
        WideBytes bytes = 0;
        for (const int unit : plan.unplaced) {
            files += catalogue.units[std::size_t(unit)].fileCount;
            bytes += static_cast<WideBytes>(plan.unitCosts[std::size_t(unit)]);
        }
        err << "not placed: " << files << (files == 1 ? " file, " : " files, ") << wideBytesText(bytes) << " bytes\n";
    }
    if (plan.lowerBound > 0) {
        const std::size_t count = plan.discs.size();
        err << count << (count == 1 ? " disc" : " discs");
        if (plan.minimal())
            err << ", the fewest possible\n";
        else
            err << "; at least " << plan.lowerBound << (plan.lowerBound == 1 ? " is" : " are") << " needed\n";
    }
}
