#include "ui/window/edit_actions.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace rebound {

EditActions::EditActions(QAction *cut, QAction *copy, QAction *paste, QAction *undo, QAction *redo, QWidget *parent)
    : QObject(parent), cut_(cut), copy_(copy), paste_(paste), undo_(undo), redo_(redo), window_(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditActions::update);
    connect(cut_, &QAction::triggered, this, [this] {
        if (target_)
            target_->cut();
    });
    connect(copy_, &QAction::triggered, this, [this] {
        if (target_)
            target_->copy();
    });
    connect(paste_, &QAction::triggered, this, [this] {
        if (target_)
            target_->paste();
    });
    follow(QApplication::focusWidget());
}

QLineEdit *EditActions::TargetOf(QWidget *focus)
{
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        return edit;
    // A date picker keeps the focus itself; its text is an inner line edit.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

void EditActions::follow(QWidget *focus)
{
    if (target_)
        disconnect(target_, nullptr, this, nullptr);
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = nullptr;
    target_ = TargetOf(focus);
    // The key goes to the focused widget (a date picker, not its inner
    // edit), and only this window's edits are this window's business.
    if (target_ && focus->window() == window_) {
        watched_ = focus;
        focus->installEventFilter(this);
    }
    if (target_) {
        connect(target_, &QLineEdit::selectionChanged, this, &EditActions::update);
        connect(target_, &QLineEdit::textChanged, this, &EditActions::update);
    }
    update();
}

bool EditActions::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || watched != watched_)
        return false;
    // A line edit claims its undo keys before any shortcut; refused here,
    // the key is the window's action's. With nothing to undo the action
    // does not fire and the key comes as a key press: the edit's own undo
    // must not take it then either.
    const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
    for (const QAction *action : {undo_, redo_}) {
        if (action->shortcuts().contains(key)) {
            event->setAccepted(type == QEvent::KeyPress);
            return true;
        }
    }
    return false;
}

void EditActions::update()
{
    const bool selected = target_ && target_->hasSelectedText() && target_->echoMode() == QLineEdit::Normal;
    const bool writable = target_ && !target_->isReadOnly() && target_->isEnabled();
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    cut_->setEnabled(selected && writable);
    copy_->setEnabled(selected);
    paste_->setEnabled(writable && clip && clip->hasText() && !clip->text().isEmpty());
}

} // namespace rebound
