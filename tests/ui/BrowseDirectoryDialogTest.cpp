// The folder-browse dialog: confirm, cancel, the root and the remembered folder through the
// test seam; and the real folder chooser: where it opens, what it shows, that it offers no way
// to change the disk, that it writes no settings, and that folder names keep their bytes.
#include "platform/BrowseDirectoryDialog.h"
#include "platform/FileNameText.h"
#include "platform/FolderChooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using platform::BrowseDirectoryDialog;
using platform::FolderChooser;

namespace {

QTreeWidget *treeOf(FolderChooser *chooser)
{
    return chooser->findChild<QTreeWidget *>();
}

QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Every file and folder below `folder`, hidden ones included, with its size.
QStringList contents(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + " " + QString::number(it.fileInfo().size());
    }
    entries.sort();
    return entries;
}

} // namespace

class BrowseDirectoryDialogTest : public QObject {
    Q_OBJECT
public:
    BrowseDirectoryDialogTest(const QByteArray &home_, const QByteArray &config_) : home(home_), config(config_) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void confirmedFolderLosesItsTrailingSlash_data();
    void confirmedFolderLosesItsTrailingSlash();
    void remembersTheSelectionUntilACancel();
    void chooserOpensAtHomeThenAtTheConfirmedFolder();
    void chooserShowsFoldersOnlyAndChangesNothing();
    void browsingWritesNoSettings();
    void folderNameThatIsNotUtf8KeepsItsBytes();

private:
    // Runs `answer` on the real chooser once it is showing.
    static void whenChooserShows(std::function<void(FolderChooser *)> answer);

    const QByteArray home;
    const QByteArray config;
    std::unique_ptr<QWidget> owner;
};

void BrowseDirectoryDialogTest::initTestCase()
{
    // Home holds folders, a file, a hidden folder, a link to a folder and a name that is not UTF-8.
    for (const char *folder : {"/music", "/music/jazz", "/photos", "/.hidden", "/caf\xe9"})
        QVERIFY(mkdir((home + folder).constData(), 0755) == 0);
    QFile notes(QFile::decodeName(home + "/notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    QVERIFY(symlink("photos", (home + "/link to photos").constData()) == 0);
}

// Qt cannot name that folder to remove it with the scratch folder.
void BrowseDirectoryDialogTest::cleanupTestCase()
{
    QCOMPARE(rmdir((home + "/caf\xe9").constData()), 0);
}

void BrowseDirectoryDialogTest::init()
{
    owner = std::make_unique<QWidget>();
    owner->resize(200, 100);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
}

void BrowseDirectoryDialogTest::cleanup()
{
    BrowseDirectoryDialog::setNextAnswers({});
    owner.reset();
}

void BrowseDirectoryDialogTest::whenChooserShows(std::function<void(FolderChooser *)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (auto *chooser = qobject_cast<FolderChooser *>(dialog))
            answer(chooser);
        else
            QTest::qFail("no folder chooser is showing", __FILE__, __LINE__);
        // A failed check returns early; the dialog must not stay open then.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

void BrowseDirectoryDialogTest::confirmedFolderLosesItsTrailingSlash_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("selection");
    QTest::newRow("plain") << "/home/user/music"
                           << "/home/user/music";
    QTest::newRow("trailing slash") << "/home/user/music/"
                                    << "/home/user/music";
    QTest::newRow("several slashes") << "/srv//"
                                     << "/srv";
    QTest::newRow("root") << "/"
                          << "/";
}

void BrowseDirectoryDialogTest::confirmedFolderLosesItsTrailingSlash()
{
    QFETCH(QString, answer);
    QFETCH(QString, selection);
    BrowseDirectoryDialog::setNextAnswers([answer](const QString &) { return std::optional<QString>(answer); });
    BrowseDirectoryDialog dialog(nullptr);

    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Selection(), selection);
}

void BrowseDirectoryDialogTest::remembersTheSelectionUntilACancel()
{
    QStringList preselected;
    std::optional<QString> next;
    BrowseDirectoryDialog::setNextAnswers([&](const QString &folder) {
        preselected << folder;
        return next;
    });
    BrowseDirectoryDialog dialog(nullptr);

    next = "/srv/data";
    QVERIFY(dialog.Execute());
    next = "/srv/other";
    QVERIFY(dialog.Execute());
    next = std::nullopt;
    QVERIFY(!dialog.Execute());
    QCOMPARE(dialog.Selection(), QString());
    QVERIFY(!dialog.Execute());

    QCOMPARE(preselected, QStringList({"", "/srv/data", "/srv/other", ""}));
}

void BrowseDirectoryDialogTest::chooserOpensAtHomeThenAtTheConfirmedFolder()
{
    BrowseDirectoryDialog browse(owner.get());
    auto opensExpandedAt = [](FolderChooser *chooser, const QByteArray &folder) {
        const QTreeWidgetItem *selected = treeOf(chooser)->currentItem();
        QVERIFY(selected && selected->isSelected());
        QCOMPARE(chooser->selectedFolder(), folder);
        QCOMPARE(treeOf(chooser)->topLevelItemCount(), 1);
        QCOMPARE(treeOf(chooser)->topLevelItem(0)->text(0), QString("/"));
        for (const QTreeWidgetItem *above = selected->parent(); above; above = above->parent())
            QVERIFY(above->isExpanded());
    };

    // First showing: home, modal, owned by the window, centred; the first folder in it is chosen.
    whenChooserShows([&](FolderChooser *chooser) {
        opensExpandedAt(chooser, home);
        QVERIFY(chooser->isModal());
        QCOMPARE(chooser->parentWidget(), owner.get());
        const QRect screen = chooser->screen()->availableGeometry();
        QVERIFY(qAbs(chooser->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(chooser->frameGeometry().center().y() - screen.center().y()) <= 1);
        QTreeWidget *tree = treeOf(chooser);
        QTest::keyClick(tree, Qt::Key_Right); // expands home
        QTest::keyClick(tree, Qt::Key_Down);  // its first folder
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(chooser->selectedFolder(), home + "/link to photos");
        QTest::keyClick(tree, Qt::Key_Return);
    });
    QVERIFY(browse.Execute());
    QCOMPARE(browse.Selection(), QFile::decodeName(home) + "/link to photos");

    // Second showing: at the confirmed folder; the Cancel button forgets it.
    whenChooserShows([&](FolderChooser *chooser) {
        opensExpandedAt(chooser, home + "/link to photos");
        auto *buttons = chooser->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(!browse.Execute());
    QCOMPARE(browse.Selection(), QString());

    // Third showing: back at home; Esc cancels; the OK button confirms.
    whenChooserShows([&](FolderChooser *chooser) {
        opensExpandedAt(chooser, home);
        QTest::keyClick(treeOf(chooser), Qt::Key_Escape);
    });
    QVERIFY(!browse.Execute());
    whenChooserShows([&](FolderChooser *chooser) {
        opensExpandedAt(chooser, home);
        QPushButton *ok = chooser->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QVERIFY(browse.Execute());
    QCOMPARE(browse.Selection(), QFile::decodeName(home));
}

void BrowseDirectoryDialogTest::chooserShowsFoldersOnlyAndChangesNothing()
{
    BrowseDirectoryDialog browse(owner.get());
    const QStringList before = contents(QFile::decodeName(home));
    whenChooserShows([&](FolderChooser *chooser) {
        // Nothing but the tree and the two buttons: no title text, no status text.
        QVERIFY(chooser->findChildren<QLabel *>().isEmpty());
        auto *buttons = chooser->findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->buttons().size(), 2);
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(buttons->button(QDialogButtonBox::Cancel));

        QTreeWidget *tree = treeOf(chooser);
        QTreeWidgetItem *homeItem = tree->currentItem();
        homeItem->setExpanded(true);
        // Folders and links to them; no file, no hidden folder; the name that is not UTF-8 shown
        // as well as it can be.
        QCOMPARE(childTexts(homeItem), (QStringList{"caf\uFFFD", "link to photos", "music", "photos"}));
        homeItem->child(2)->setExpanded(true);
        QCOMPARE(childTexts(homeItem->child(2)), QStringList{"jazz"});

        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!tree->dragEnabled());
        QVERIFY(!tree->acceptDrops());
        QTreeWidgetItem *music = homeItem->child(2);
        QCOMPARE(music->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tree->setCurrentItem(music);
        const QPoint onMusic = tree->visualItemRect(music).center();
        QTest::keyClick(tree, Qt::Key_F2);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onMusic);
        QVERIFY(!tree->findChild<QLineEdit *>());
        QTest::keyClick(tree, Qt::Key_Delete);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, onMusic);
        QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, onMusic, tree->viewport()->mapToGlobal(onMusic));
        QApplication::sendEvent(tree->viewport(), &menuRequest);
        // A menu opened later than the request, by an event posted meanwhile, would show before
        // a marker posted now is handled.
        bool markerHandled = false;
        QTimer::singleShot(0, tree, [&markerHandled] { markerHandled = true; });
        QTRY_VERIFY(markerHandled);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(tree, Qt::Key_Escape);
    });
    QVERIFY(!browse.Execute());
    QCOMPARE(contents(QFile::decodeName(home)), before);
}

// The user's settings folders point into the test's scratch folder (see main): whatever a
// browse wrote there would show.
void BrowseDirectoryDialogTest::browsingWritesNoSettings()
{
    const QStringList homeBefore = contents(QFile::decodeName(home));
    BrowseDirectoryDialog browse(owner.get());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTimer::singleShot(0, [key] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        });
        QCOMPARE(browse.Execute(), key == Qt::Key_Return);
    }
    QCOMPARE(contents(QFile::decodeName(home)), homeBefore);
    QCOMPARE(contents(QFile::decodeName(config)), QStringList());
}

void BrowseDirectoryDialogTest::folderNameThatIsNotUtf8KeepsItsBytes()
{
    const QByteArray folder = home + "/caf\xe9";
    BrowseDirectoryDialog browse(owner.get());
    whenChooserShows([](FolderChooser *chooser) {
        QTreeWidget *tree = treeOf(chooser);
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
    });
    QVERIFY(browse.Execute());
    QCOMPARE(platform::textToFileName(browse.Selection()), folder);

    // Handed back as the preselection, the text finds the same folder.
    whenChooserShows([&](FolderChooser *chooser) {
        QCOMPARE(chooser->selectedFolder(), folder);
        QTest::keyClick(treeOf(chooser), Qt::Key_Escape);
    });
    QVERIFY(!browse.Execute());
}

int main(int argc, char *argv[])
{
    // Set before Qt starts, so that Qt's settings, ours or any other land where the test looks:
    // the other XDG folders default to places inside the home folder.
    QTemporaryDir scratch;
    const QByteArray home = QFile::encodeName(scratch.path()) + "/home";
    const QByteArray config = QFile::encodeName(scratch.path()) + "/config";
    if (!scratch.isValid() || mkdir(home.constData(), 0755) != 0 || mkdir(config.constData(), 0755) != 0)
        return 1;
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);

    QApplication app(argc, argv);
    BrowseDirectoryDialogTest test(home, config);
    return QTest::qExec(&test, argc, argv);
}

#include "BrowseDirectoryDialogTest.moc"
