#pragma once
// Keeps a recovery copy of the window's project while it has unsaved work:
// within two seconds of a change (changes in between are written together)
// the bytes Save would write go to this window's slot in the recovery
// folder. A save, or leaving the project without saving (New, Open, closing
// the window), removes the copy. At start, the copies of windows that ended
// without saving are offered in "恢复未保存的工程".

#include "core/io/recovery.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace rebound {

class MainWindow;
class Prompter;

class RecoveryKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 2000;

    // Removes the lock files and notes of windows that ended, then takes a
    // slot in `dir` (made when missing). A folder that cannot be written is
    // said once, through `prompter`, at the first change, and tried again at
    // every change after it, so that copies resume.
    RecoveryKeeper(MainWindow &window, Prompter &prompter, const QString &dir);
    // The window is closing: its project was saved or given up.
    ~RecoveryKeeper() override;

    // Offers the copies of windows that are gone; 恢复 opens the chosen one.
    void offerCopies();
    // Writes (or removes) the copy now instead of when the delay ends.
    void writeNow();
    // SIGINT, SIGTERM and SIGHUP (a logout, a shutdown, kill) end the program
    // as a close would, without a question: the unsaved work is written as
    // the copy and stays for the next start, the lock file goes. Once per
    // process, by the program's entry.
    void quitOnStopSignals();
    QString copyPath() const;

private:
    void changed();

    MainWindow &window_;
    Prompter &prompter_;
    QString dir_;
    RecoverySlot slot_;
    bool told_ = false;
    // Ended by a signal: the copy outlives the window.
    bool keep_copy_ = false;
    QTimer timer_;
};

} // namespace rebound
