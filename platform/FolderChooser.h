// A modal folder chooser: a read-only tree of the file system's folders rooted at "/", with OK
// and Cancel. It shows folders and nothing else, offers no way to change them, and reads and
// writes no settings. Folder paths are the bytes the file system holds.
#pragma once

#include <QByteArray>
#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace platform {

class FolderChooser : public QDialog {
    Q_OBJECT
public:
    // Opens centred on the screen with the folders down to `folder` expanded and `folder`
    // selected; where the path leads nowhere, at the last folder of it that the tree shows.
    FolderChooser(QWidget *owner, const QByteArray &folder);

    // The path of the selected folder.
    QByteArray selectedFolder() const;

private:
    QTreeWidgetItem *addFolder(QTreeWidgetItem *parent, const QByteArray &path, const QByteArray &name);
    void listSubfolders(QTreeWidgetItem *folder);
    void select(const QByteArray &path);

    QTreeWidget *tree;
};

} // namespace platform
