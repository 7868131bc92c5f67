// The main window's other handlers: the folder field and its browse button, fast mode,
// opening a listed file, the About box and the close query.
#include "ui/Unit1.h"

#include "platform/BrowseDirectoryDialog.h"
#include "platform/ShellOpen.h"
#include "platform/SystemColours.h"
#include "ui/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

void TForm1::directoryEnter(QObject *)
{
    CleanUp();
}

void TForm1::directoryExit(QObject *)
{
    // An empty field becomes the root folder.
    const QString text = directory->text();
    if (!text.endsWith(QLatin1Char('/')))
        directory->setText(text + QLatin1Char('/'));
}

void TForm1::BitBtn1Click(QObject *)
{
    if (!BrowseDirectoryDlg->Execute())
        return;
    // Appended whatever the selection ends with: the root gives "//", which names it as well.
    directory->setText(BrowseDirectoryDlg->Selection() + QLatin1Char('/'));
}

void TForm1::fastmodeClick(QObject *)
{
    precision->setEnabled(!precision->isEnabled());
    QPalette palette = Label12->palette();
    palette.setColor(QPalette::WindowText, precision->isEnabled() ? platform::clWindowText() : platform::clGrayText());
    Label12->setPalette(palette);
}

void TForm1::ListView1Click(QObject *)
{
    // The first selected row in list order, not the first one selected.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListView1->topLevelItem(i);
        if (row->isSelected()) {
            const QByteArray path = row->data(1, Qt::UserRole).toByteArray() + row->data(0, Qt::UserRole).toByteArray();
            platform::ShellOpenFile(path.toStdString());
            return;
        }
    }
}

void TForm1::ListView1KeyPress(QObject *Sender, QChar &Key)
{
    if (Key == QChar(13))
        ListView1Click(Sender);
}

void TForm1::Button2Click(QObject *)
{
    Form2->exec();
}

void TForm1::FormCloseQuery(QObject *, bool &)
{
    // A running search notices the flag at its next check and returns; the window closes
    // in any case.
    breakflag = true;
}
