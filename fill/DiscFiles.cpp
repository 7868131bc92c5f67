// Everything is checked before the first write, so that a refusal leaves nothing behind.
#include "fill/DiscFiles.h"

#include "fill/LinkFolder.h"
#include "fill/PlanOutput.h"
#include "fill/WholeFiles.h"

#include <sys/stat.h>

namespace {

constexpr int exitWriteFailed = 1;
constexpr int exitRefused = 2;

bool exists(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

int writeDiscFiles(const DiscFilesRequest &request, const Catalogue &catalogue, const DiscPlan &plan,
                   const std::function<void(const std::string &)> &warn)
{
    std::vector<int> numbers;
    for (int number = 1; number <= static_cast<int>(plan.discs.size()); ++number)
        if (request.onlyDisc == 0 || number == request.onlyDisc)
            numbers.push_back(number);
    const auto unitsOf = [&](int number) -> const std::vector<int> & {
        return plan.discs[std::size_t(number - 1)].units;
    };

    if (request.catalogue) {
        for (const int number : numbers) {
            if (const auto file = unlistableFile(catalogue, unitsOf(number), request.form)) {
                warn("--catalogue: a list of lines cannot hold a name with a newline: " + listFieldText(*file) +
                     " (--catalogue-format null can)");
                return exitRefused;
            }
            const std::string name = catalogueName(*request.catalogue, number);
            if (!request.replace && exists(name)) {
                warn("--catalogue: " + name + " exists (--force replaces it)");
                return exitRefused;
            }
        }
    }
    if (request.linkDir && !request.replace) {
        for (const int number : numbers) {
            if (const std::string folder = linkFolderName(*request.linkDir, number); exists(folder)) {
                warn("--link-dir: " + folder + " exists (--force replaces it)");
                return exitRefused;
            }
        }
    }

    if (request.catalogue) {
        WholeFiles files(request.replace);
        for (const int number : numbers) {
            const std::string reason = files.add(catalogueName(*request.catalogue, number), [&](std::ostream &out) {
                writeCatalogue(out, catalogue, unitsOf(number), request.form);
            });
            if (!reason.empty()) {
                warn("--catalogue: " + reason);
                return exitWriteFailed;
            }
        }
        if (const std::string reason = files.commit(); !reason.empty()) {
            warn("--catalogue: " + reason);
            return exitWriteFailed;
        }
    }
    if (request.linkDir) {
        for (const int number : numbers) {
            const std::string reason =
                makeLinkFolder(*request.linkDir, number, catalogue, unitsOf(number), request.symbolic, request.replace);
            if (!reason.empty()) {
                warn("--link-dir: " + reason);
                return exitWriteFailed;
            }
        }
    }
    return 0;
}
