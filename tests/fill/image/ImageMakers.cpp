// The makers run as processes, their lists written first.
#include "tests/fill/image/ImageMakers.h"

#include "tests/tools/ToolProcess.h"

#include <fstream>

std::string runProgram(const std::vector<std::string> &arguments, std::string &errors, int *status)
{
    const ToolRun run = runToolProcess(arguments[0].c_str(), {arguments.begin() + 1, arguments.end()});
    errors += run.err;
    if (status != nullptr)
        *status = run.exitStatus;
    if (run.exitStatus != 0)
        errors += "\n" + arguments[0] + " failed";
    return run.out;
}

std::string graftEscaped(const std::string &path)
{
    std::string escaped;
    for (const char c : path) {
        if (c == '\\' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

namespace {

std::optional<std::int64_t> printedSectors(const std::string &output)
{
    const std::size_t end = output.find_last_of("0123456789");
    if (end == std::string::npos)
        return std::nullopt;
    const std::size_t start = output.find_last_not_of("0123456789", end) + 1;
    return std::stoll(output.substr(start, end + 1 - start)) * 2048;
}

} // namespace

MadeSizes makersPrintSize(const std::vector<ListedFile> &files, const std::string &listPath, bool level3)
{
    {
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
    if (errors.ends_with(" failed"))
        sizes.errors = errors;
    else
        sizes.xorriso = printedSectors(xorrisoOutput);
    errors.clear();
    const std::string genisoimageOutput = runProgram(
        {"genisoimage", "-quiet", "-r", "-J", "-print-size", "-graft-points", "-path-list", listPath}, errors);
    if (!errors.ends_with(" failed"))
        sizes.genisoimage = printedSectors(genisoimageOutput);
    return sizes;
}
