// The makers run as processes, their lists written first.
#include "tests/fill/image/ImageMakers.h"

#include "tests/tools/ToolProcess.h"

#include <fstream>

// Precondition: arguments is not empty, since its first element is both the program run and the
// name put in the failure message; the rest are passed as that program's arguments.
std::string runProgram(const std::vector<std::string> &arguments, std::string &errors, int *status)
{
    const ToolRun run = runToolProcess(arguments[0].c_str(), {arguments.begin() + 1, arguments.end()});
    errors += run.err;
    if (status != nullptr)
        *status = run.exitStatus;
    // The " failed" suffix goes after whatever the program wrote to its error stream, so callers
    // tell failure apart with errors.ends_with(" failed") rather than by errors being non-empty.
    if (run.exitStatus != 0)
        errors += "\n" + arguments[0] + " failed";
    return run.out;
}

std::string graftEscaped(const std::string &path)
{
    std::string escaped;
    for (const char c : path) {
        // Each '\' or '=' gets a '\' in front, so that '=' can split the line into the name on
        // disc and the source. For example, a=b\c becomes a\=b\\c.
        if (c == '\\' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

namespace {

std::optional<std::int64_t> printedSectors(const std::string &output)
{
    // The size is the last run of digits in the output, read as a count of 2048-byte sectors. For
    // example, "... 1234\n" gives 1234 * 2048 = 2527232 bytes. With no digit at all, there is no
    // size.
    const std::size_t end = output.find_last_of("0123456789");
    if (end == std::string::npos)
        return std::nullopt;
    // When the output starts with the digits, find_last_not_of returns npos, and npos + 1 wraps to
    // 0, so the run starts at the beginning.
    const std::size_t start = output.find_last_not_of("0123456789", end) + 1;
    return std::stoll(output.substr(start, end + 1 - start)) * 2048;
}

} // namespace

MadeSizes makersPrintSize(const std::vector<ListedFile> &files, const std::string &listPath, bool level3)
{
    {
        // The stream is closed at the end of this scope, so the list is complete on disk before
        // either maker reads it.
        std::ofstream list(listPath, std::ios::binary);
        for (const ListedFile &file : files)
            list << graftEscaped(file.pathOnDisc) << '=' << graftEscaped(file.source) << '\n';
    }
    MadeSizes sizes;
    std::vector<std::string> xorriso{"xorriso", "-as", "mkisofs", "-r", "-J"};
    if (level3)
        xorriso.insert(xorriso.end(), {"-iso-level", "3"});
    xorriso.insert(xorriso.end(), {"-print-size", "-graft-points", "-path-list", listPath});
    std::string errors;
    const std::string xorrisoOutput = runProgram(xorriso, errors);
    // Only xorriso's error text is kept, and only when it failed. genisoimage's error text is
    // thrown away.
    if (errors.ends_with(" failed"))
        sizes.errors = errors;
    else
        sizes.xorriso = printedSectors(xorrisoOutput);
    // This is cleared so the genisoimage check does not see xorriso's " failed" suffix.
    errors.clear();
    const std::string genisoimageOutput = runProgram(
        {"genisoimage", "-quiet", "-r", "-J", "-print-size", "-graft-points", "-path-list", listPath}, errors);
    if (!errors.ends_with(" failed"))
        sizes.genisoimage = printedSectors(genisoimageOutput);
    return sizes;
}

std::optional<std::int64_t> genisoimageFolderSize(const std::string &folder)
{
    std::string errors;
    const std::string output = runProgram({"genisoimage", "-quiet", "-r", "-J", "-print-size", folder}, errors);
    if (errors.ends_with(" failed"))
        return std::nullopt;
    return printedSectors(output);
}

bool beyondGenisoimageNames(const std::string &name)
{
    // By the lead byte and its continuation bytes alone: 4-byte sequences are beyond the BMP, and
    // anything else that does not decode is not UTF-8.
    for (std::size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        // The byte count comes from the lead byte: below 0x80 is 1, 110xxxxx is 2, 1110xxxx is 3.
        // Every other lead gives 0 and counts as beyond, which covers stray continuation bytes,
        // the leads of 4-byte sequences and invalid bytes. For example, the single byte 0xE9 is a
        // 3-byte lead, but at the end of a name it overruns, so it returns true.
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || at + length > name.size())
            return true;
        for (std::size_t next = at + 1; next < at + length; ++next)
            if ((static_cast<unsigned char>(name[next]) & 0xC0) != 0x80)
                return true;
        at += length;
    }
    return false;
}
