// Shared helpers of the main window tests: folders of chosen files, the shown window, a
// recorder for message boxes, pasting into a field, acting inside a running search, the pointer
// over a control, and real input from outside the program.
#pragma once

#include "ui/Unit1.h"

#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QTimer;

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // The folder's path, ending in "/".
    const std::string &path() const { return root; }
    QString qpath() const;
    // `name` is taken as bytes; the file is `bytes` long.
    void addFile(const std::string &name, std::int64_t bytes) const;
    // Adds `count` files f0, f1, ... of 100, 101, ... bytes. Their literal walk takes count!
    // orderings: about a second for 11 files, many seconds for 12.
    void addSteppedFiles(int count) const;
    // Names of the files the scan stores (size above 0), in the order the folder lists them.
    std::vector<std::string> listingOrder() const;

private:
    std::string root;
};

// A main window, shown and (by its own request) active, and the global pointer to it.
std::unique_ptr<TForm1> showMainWindow();

// Answers every message box while it lives, keeping the texts.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList texts;
};

// Replaces the whole text of `field` by `text` in one change, as pasting over a selection does.
void pasteInto(QLineEdit *field, const QString &text);

// Calls `action` at every turn of the event loop, so also inside each message pump of a
// running search, until the returned timer is deleted.
std::unique_ptr<QTimer> atEveryPump(std::function<void()> action);

// The pointer the window shows with the mouse at `at` in `widget`, or over its middle.
Qt::CursorShape pointerAt(QWidget *widget, QPoint at);
Qt::CursorShape pointerOver(QWidget *widget);

// Real input sent to the X server by xdotool with `arguments`; returns once the server has it,
// without handling any event meanwhile, so that it also serves inside a search's hold
// (TForm1::afterFirstPump) while the search handles nothing.
bool sendFromOutside(const QStringList &arguments);

// Sends a key that does nothing through the X server, after all input sent so far, and waits
// until the program has handled it: whatever input came before it has been handled, or dropped,
// by then. False if it never came.
bool inputFromOutsideCaughtUp();

// Points the folder field at `folder` by typing, then clicks GO and returns once the run is over.
void runOn(TForm1 &form, const QString &folder);
