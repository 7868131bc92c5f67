// A modal folder-browse dialog that remembers its last confirmed folder and forgets it on
// a cancel. Paths are text as platform::fileNameToText gives it, so any folder name's bytes
// survive the way through the folder field.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

class BrowseDirectoryDialog {
public:
    explicit BrowseDirectoryDialog(QWidget *ownerWindow);

    // Shows the dialog with the remembered folder preselected. True when the user confirmed.
    bool Execute();
    // The confirmed folder's path without a trailing "/", except for the root "/" itself.
    QString Selection() const { return selection; }

    // While set, Execute asks `answer` (given the preselected folder, empty when none) instead of showing a
    // dialog: a folder confirms it, nullopt cancels. Pass {} to reset.
    static void setNextAnswers(std::function<std::optional<QString>(const QString &preselected)> answer);

private:
    QWidget *owner;
    QString selection;
};

} // namespace platform
