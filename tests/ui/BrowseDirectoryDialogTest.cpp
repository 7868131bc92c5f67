// The folder-browse dialog: confirm, cancel, the root, the remembered folder, and the real
// dialog's start folder, place and buttons.
#include "BrowseDirectoryDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using platform::BrowseDirectoryDialog;

class BrowseDirectoryDialogTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void confirmedFolderLosesItsTrailingSlash_data();
    void confirmedFolderLosesItsTrailingSlash();
    void remembersTheSelectionUntilACancel();
    void realDialogStartsAtTheRememberedFolder();

private:
    // Runs `answer` on the real dialog once it is showing.
    static void whenDialogShows(std::function<void(QFileDialog *)> answer);
};

void BrowseDirectoryDialogTest::cleanup()
{
    BrowseDirectoryDialog::setNextAnswers({});
}

void BrowseDirectoryDialogTest::whenDialogShows(std::function<void(QFileDialog *)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QFAIL("no folder dialog is showing");
            return;
        }
        answer(dialog);
        // A failed check returns early; the dialog must not stay open then.
        if (dialog->isVisible())
            dialog->reject();
    });
}

void BrowseDirectoryDialogTest::confirmedFolderLosesItsTrailingSlash_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("selection");
    QTest::newRow("plain") << "/home/user/music" << "/home/user/music";
    QTest::newRow("trailing slash") << "/home/user/music/" << "/home/user/music";
    QTest::newRow("several slashes") << "/srv//" << "/srv";
    QTest::newRow("root") << "/" << "/";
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

void BrowseDirectoryDialogTest::realDialogStartsAtTheRememberedFolder()
{
    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    BrowseDirectoryDialog browse(&owner);

    // First showing: home, centred on the screen, modal; confirm another folder with the button.
    whenDialogShows([&chosen](QFileDialog *dialog) {
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
        QVERIFY(dialog->isModal());
        const QRect screen = dialog->screen()->availableGeometry();
        QVERIFY(qAbs(dialog->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(dialog->geometry().center().y() - screen.center().y()) <= 1);
        dialog->setDirectory(chosen.path());
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QPushButton *accept = buttons->button(QDialogButtonBox::Open);
        QVERIFY(accept && accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    QVERIFY(browse.Execute());
    QCOMPARE(browse.Selection(), chosen.path());

    // Second showing: opens at the confirmed folder; Esc cancels and forgets it.
    whenDialogShows([&chosen](QFileDialog *dialog) {
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(chosen.path()).canonicalPath());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!browse.Execute());
    QCOMPARE(browse.Selection(), QString());

    // Third showing: back at home.
    whenDialogShows([](QFileDialog *dialog) {
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!browse.Execute());
}

QTEST_MAIN(BrowseDirectoryDialogTest)
#include "BrowseDirectoryDialogTest.moc"
