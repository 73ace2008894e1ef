#pragma once
// Cut, copy and paste on the focused one-line edit: a text field, the text
// of a date picker or the grid's cell editor. Each is enabled only when it
// applies there.
//
// Undo and redo are the project's, also in such an edit: the keys the
// window's undo and redo actions answer to are kept from the edit's own
// undo, so the actions get them.

#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QWidget;

namespace rebound {

class EditActions final : public QObject {
    Q_OBJECT
public:
    // `parent` is the window whose edits these are.
    EditActions(QAction *cut, QAction *copy, QAction *paste, QAction *undo, QAction *redo, QWidget *parent);

    // The edit the actions work on, or none.
    static QLineEdit *TargetOf(QWidget *focus);
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focus);

    QAction *cut_;
    QAction *copy_;
    QAction *paste_;
    QAction *undo_;
    QAction *redo_;
    QWidget *window_;
    QPointer<QLineEdit> target_;
    // The focused widget whose shortcut keys are watched.
    QPointer<QWidget> watched_;
};

} // namespace rebound
