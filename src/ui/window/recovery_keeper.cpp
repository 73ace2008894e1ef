#include "ui/window/recovery_keeper.h"

#include "core/io/record_stamp.h"
#include "core/system/system.h"
#include "ui/base/prompter.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/recovery_dialog.h"
#include "ui/window/main_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSocketNotifier>

namespace rebound {

RecoveryKeeper::RecoveryKeeper(MainWindow &window, Prompter &prompter, const QString &dir)
    : window_(window), prompter_(prompter), dir_(dir)
{
    RemoveEndedSlots(dir.toStdString());
    // A folder that cannot be written is said at the first change, when a
    // copy is due and the folder is tried again.
    (void)slot_.Open(dir.toStdString());
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    connect(&window_, &MainWindow::projectChanged, this, &RecoveryKeeper::changed);
}

RecoveryKeeper::~RecoveryKeeper()
{
    if (!keep_copy_)
        slot_.Remove();
}

void RecoveryKeeper::quitOnStopSignals()
{
    const int fd = sys::StopSignalPipe();
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
        if (sys::ReadStopSignal(fd) == 0)
            return;
        writeNow();
        keep_copy_ = slot_.HasCopy();
        // Every event loop ends, an open dialog's too; the windows are
        // destroyed, not closed (quit() would close them, and a close asks
        // about the unsaved work), so nothing asks.
        QCoreApplication::exit(0);
    });
}

QString RecoveryKeeper::copyPath() const
{
    return QString::fromStdString(slot_.copy_path());
}

void RecoveryKeeper::changed()
{
    // Saved, or back at the saved state: nothing to recover.
    if (!window_.HasUnsavedChanges()) {
        timer_.stop();
        slot_.Remove();
        return;
    }
    if (!timer_.isActive())
        timer_.start();
}

void RecoveryKeeper::writeNow()
{
    timer_.stop();
    if (!window_.HasUnsavedChanges()) {
        slot_.Remove();
        return;
    }
    // A folder that could not be written at start is tried again at each
    // change, so copies resume once it can.
    IoResult written = slot_.IsOpen() ? IoResult::Success() : slot_.Open(dir_.toStdString());
    if (written) {
        written = slot_.Write(window_.BytesToSave(), window_.project().ComponentCount(),
                              window_.file_name().toStdString(), LocalTimeStamp());
    }
    // Said once: the window goes on without copies rather than nag at every
    // change.
    if (written) {
        told_ = false;
    } else if (!told_) {
        told_ = true;
        prompter_.inform(QStringLiteral("无法保存恢复副本，程序意外退出时未保存的修改将丢失。\n") +
                         QString::fromStdString(written.message));
    }
}

void RecoveryKeeper::offerCopies()
{
    std::vector<RecoveryCopy> copies = OrphanedCopies(dir_.toStdString(), window_.project().dates());
    if (copies.empty())
        return;
    RecoveryDialog dialog(std::move(copies), &window_);
    if (prompter_.runDialog(dialog) != QDialog::Accepted || !dialog.chosen())
        return;
    const RecoveryCopy chosen = *dialog.chosen();
    if (!window_.fileCommands().OpenRecoveryCopy(QString::fromStdString(chosen.copy_path),
                                                 QString::fromStdString(chosen.original)))
        return;
    // The work now lives in this window: its own copy first, then the old
    // one goes.
    writeNow();
    if (slot_.HasCopy())
        DiscardCopy(chosen);
}

} // namespace rebound
