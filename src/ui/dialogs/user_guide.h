#pragma once
// The user guide, shown from the help menu. It is the Markdown file
// installed with the program, read when asked for, so that the guide and the
// program it describes come from the same package.

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace rebound {

class Prompter;

// The guide's path beside the running executable ("../share/rebound");
// empty when no installed guide is there.
QString InstalledUserGuide();

class UserGuideDialog final : public QDialog {
    Q_OBJECT
public:
    explicit UserGuideDialog(const QString &markdown, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};

// Shows the guide at `path`, or tells why it cannot.
void ShowUserGuide(Prompter &prompter, QWidget *parent, const QString &path);

} // namespace rebound
