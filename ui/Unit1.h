// The main window: folder and size inputs, run options, GO/Stop, utilization, counts,
// progress row, result list and status bar, with the run and its settings behind them.
#pragma once

#include "engine/CombinationSearch.h"
#include "engine/FileCatalogue.h"

#include <QChar>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TGauge;
class TStatusBar;

namespace platform {
class BrowseDirectoryDialog;
class DefaultButton;
} // namespace platform

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLineEdit *directory;
    QLineEdit *size;
    QComboBox *ComboBox1;
    QPushButton *Button1;
    QCheckBox *subdirectories;
    QFrame *Bevel1;
    QLabel *Label9;
    QLabel *filesfound;
    QLabel *Label10;
    QLabel *completesize;
    QCheckBox *fastmode;
    QLabel *Label13;
    QLabel *requestedsize;
    TStatusBar *StatusBar1;
    TGauge *Gauge1;
    QTreeWidget *ListView1;
    QLabel *elapsedtime;
    std::unique_ptr<platform::BrowseDirectoryDialog> BrowseDirectoryDlg;
    QPushButton *BitBtn1;
    QLabel *fastmodeenabled;
    QComboBox *precision;
    QLabel *Label12;
    QPushButton *Button2;
    QGroupBox *GroupBox1;
    QRadioButton *High;
    QLabel *Label11;
    QLabel *Label14;
    QLabel *Label15;
    QRadioButton *Normal;
    QLabel *Label16;
    QRadioButton *Low;
    QLabel *Label17;

    void getfiles(const std::string &path);
    void CleanUp();
    void FormCreate(QObject *Sender);
    void DoPermutation();
    void Button1Click(QObject *Sender);
    void sizechange(QObject *Sender);
    void directoryExit(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void directoryEnter(QObject *Sender);
    void ListView1Click(QObject *Sender);
    void ListView1KeyPress(QObject *Sender, QChar &Key);
    void fastmodeClick(QObject *Sender);
    void Button2Click(QObject *Sender);
    void FrequencyChange(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);

    // The window's outer heights by which the run logic shows the lower parts of the window.
    static constexpr int collapsedHeight = 278; // inputs and utilization group
    static constexpr int progressHeight = 376;  // adds the counts and the progress row
    static constexpr int resultHeight = 606;    // adds the result list
    int Height() const { return outerHeight; }
    void setHeight(int height);

    // The application title, then the window caption from it: task bar and title bar agree.
    void showApplicationTitle(const QString &title);

    // Writes a label's caption; labels size themselves to their text.
    static void setCaption(QLabel *label, const QString &caption);
    // Adds a result row for catalogue entry `index`; the row keeps the raw name bytes.
    void addResultRow(const FileCatalogue &files, int index);

    long double maxsize = 0;   // the requested size in bytes
    long double frequency = 0; // message-pump interval of the search: 1010, 20000000000 or 1
    bool breakflag = false;    // asks the running search to stop
    long double stepsize = 0;  // orderings per 0.01 % progress step of the search
    // How the search walks the orderings; the literal walk serves tests that need a long search.
    SearchWalk searchWalk = SearchWalk::reduced;
    // Called once a search has handled its first messages, before it walks: tests hold the walk
    // there until the input they mean for it is on its way. Empty in the program.
    std::function<void()> afterFirstPump;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createBanner();
    void createInputs();
    void createResults();
    void createUtilization();
    void chainTabOrder();
    void bindEvents();
    void fitListColumns();
    bool isWindowSurface(const QWidget *widget) const;
    // The window's mouse pointer (the hourglass during a run). It shows over the window's own
    // surface and what is drawn on it; the controls, windows of their own, keep theirs.
    void setWindowPointer(Qt::CursorShape shape);
    // The stages of a run, in the order Button1Click goes through them.
    void startRun(const QString &folder);
    void showTotals();
    void searchForBestFill();
    void listAllFiles();
    void endRun();

    // The heights the run logic speaks of include a frame of this height.
    static constexpr int designFrameHeight = 25;

    // The window's empty background, below every control, carrying the window's pointer there.
    // The window itself keeps the arrow: Qt shows a disabled control with the pointer of its
    // nearest enabled parent.
    QWidget *surface = nullptr;
    std::unique_ptr<FileCatalogue> catalogue; // present only while a run is under way
    QElapsedTimer starttime;                  // monotonic, so a search across midnight is timed right
    bool runInProgress = false;
    // Whether `directory` is the window's active control: leaving and entering the window,
    // or opening a drop-down list, moves Qt's focus but not this.
    bool directoryIsActiveControl = false;
    int outerHeight = 0;
    platform::DefaultButton *defaultButton = nullptr;
};

extern TForm1 *Form1;
