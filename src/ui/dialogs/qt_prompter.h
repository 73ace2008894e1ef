/*
 * Implements the prompter with Qt message boxes, input dialogs and file dialogs, all parented to
 * one window; the file methods share a remembered folder, so each file dialog opens where the last
 * chosen file or folder was.
 */
#pragma once

#include "ui/base/prompter.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace rebound {

// Message boxes and the platform's file dialogs, parented to a window.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr) : parent_(parent) {}
    void setParentWidget(QWidget *parent) { parent_ = parent; }

    void inform(const QString &text) override;
    Answer ask(const QString &text, Buttons buttons) override;
    QString openFile(const QString &filter) override;
    QStringList openFiles(const QString &filter) override;
    QString openDirectory() override;
    QString saveFile(const QString &filter, bool &dialog_confirmed_overwrite) override;
    QString saveFileAt(const QString &title, const QString &start, const QString &filter,
                       bool &dialog_confirmed_overwrite) override;
    bool askText(const QString &question, QString &text) override;
    int runDialog(QDialog &dialog) override;

private:
    QStringList runFileDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode file_mode, const QString &filter);

    // A QPointer turns null when the window is destroyed, so a prompter that outlives its window
    // opens later dialogs without a parent.
    QPointer<QWidget> parent_;
    // Empty until a file dialog returns something; then the folder of the first chosen file, or
    // the chosen folder itself.
    QString last_dir_;
};

} // namespace rebound
