// The folder chooser, listed through the platform's directory listing so that every name keeps
// its bytes. Subfolders are listed when their folder is first expanded.
#include "platform/FolderChooser.h"

#include "platform/DialogPlacement.h"
#include "platform/DirectoryListing.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr int pathRole = Qt::UserRole;

QByteArray pathOf(const QTreeWidgetItem *item)
{
    return item->data(0, pathRole).toByteArray();
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The names of the folders in `folder`, links to folders included and hidden ones (names that
// begin with ".", so "." and ".." too) left out, in alphabetical order whatever the case.
std::vector<QByteArray> subfolderNames(const QByteArray &folder)
{
    std::vector<QByteArray> names;
    TSearchRec entry;
    const std::string pattern = joined(folder, "*").toStdString();
    for (int result = FindFirst(pattern, faDirectory | faSymLinkToFolder | faHidden, entry); result == 0;
         result = FindNext(entry)) {
        if ((entry.Attr & (faDirectory | faSymLinkToFolder)) != 0 && (entry.Attr & faHidden) == 0)
            names.push_back(QByteArray::fromStdString(entry.Name));
    }
    FindClose(entry);
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) {
        const int order = QString::compare(QFile::decodeName(a), QFile::decodeName(b), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

FolderChooser::FolderChooser(QWidget *owner, const QByteArray &folder) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Browse for Folder"));
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    connect(tree, &QTreeWidget::itemExpanded, this, &FolderChooser::listSubfolders);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addWidget(buttons);

    addFolder(nullptr, "/", "/");
    select(folder);
    tree->setFocus();
    resize(320, 400);
    CentreOnScreen(this);
    KeepRestored(this);
}

QByteArray FolderChooser::selectedFolder() const
{
    return pathOf(tree->currentItem());
}

QTreeWidgetItem *FolderChooser::addFolder(QTreeWidgetItem *parent, const QByteArray &path, const QByteArray &name)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, QFile::decodeName(name)); // for display only; the path keeps the bytes
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    item->setData(0, pathRole, path);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Whether it holds folders is known once it is listed; until then it may.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void FolderChooser::listSubfolders(QTreeWidgetItem *folder)
{
    // Folders not listed yet are those that show an indicator whatever they hold.
    if (folder->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QByteArray path = pathOf(folder);
    for (const QByteArray &name : subfolderNames(path))
        addFolder(folder, joined(path, name), name);
}

void FolderChooser::select(const QByteArray &path)
{
    QTreeWidgetItem *item = tree->topLevelItem(0);
    for (const QByteArray &name : path.split('/')) {
        if (name.isEmpty())
            continue;
        listSubfolders(item);
        const QByteArray childPath = joined(pathOf(item), name);
        QTreeWidgetItem *child = nullptr;
        for (int i = 0; i < item->childCount() && child == nullptr; ++i) {
            if (pathOf(item->child(i)) == childPath)
                child = item->child(i);
        }
        if (child == nullptr)
            break;
        item->setExpanded(true);
        item = child;
    }
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}

} // namespace platform
