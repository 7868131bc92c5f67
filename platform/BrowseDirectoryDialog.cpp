// The folder-browse dialog over Qt's own folder chooser, centred on the screen.
#include "BrowseDirectoryDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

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

std::optional<QString> askUser(QWidget *owner, const QString &preselected)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog rather than the desktop's, which could be neither placed nor kept modal.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setDirectory(preselected.isEmpty() ? QDir::homePath() : preselected);

    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        dialog.resize(dialog.sizeHint());
        dialog.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialog.size(),
                                               screen->availableGeometry()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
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
