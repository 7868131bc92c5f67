// The folder-browse dialog over our own folder chooser, which keeps the bytes of every folder
// name and writes nothing.
#include "platform/BrowseDirectoryDialog.h"

#include "platform/FileNameText.h"
#include "platform/FolderChooser.h"

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

std::function<std::optional<QString>(const QString &)> &nextAnswers()
{
    static std::function<std::optional<QString>(const QString &)> answers;
    return answers;
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Our stand-in for the desktop: the user's home folder, or the root where there is none.
QByteArray homeFolder()
{
    const char *home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? QByteArray(home) : QByteArray("/");
}

std::optional<QString> askUser(QWidget *owner, const QString &preselected)
{
    FolderChooser chooser(owner, preselected.isEmpty() ? homeFolder() : textToFileName(preselected));
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return fileNameToText(chooser.selectedFolder());
}

} // namespace

BrowseDirectoryDialog::BrowseDirectoryDialog(QWidget *ownerWindow) : owner(ownerWindow) {}

bool BrowseDirectoryDialog::Execute()
{
    const std::optional<QString> answer = nextAnswers() ? nextAnswers()(selection) : askUser(owner, selection);
    if (!answer) {
        selection.clear();
        return false;
    }
    selection = withoutTrailingSlash(*answer);
    return true;
}

void BrowseDirectoryDialog::setNextAnswers(std::function<std::optional<QString>(const QString &preselected)> answer)
{
    nextAnswers() = std::move(answer);
}

} // namespace platform
