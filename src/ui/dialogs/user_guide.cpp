/*
 * Finds the Markdown user guide installed beside the program and shows it in a dialog.
 * InstalledUserGuide returns the guide's path, or an empty string when the shipped data directory
 * or the file is missing. ShowUserGuide takes that path and reports through the prompter when it
 * is empty or cannot be opened. Otherwise it reads the whole file as UTF-8 and runs a
 * UserGuideDialog over the text.
 */
#include "ui/dialogs/user_guide.h"

#include "platform/base_directory.h"
#include "ui/base/prompter.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rebound {

namespace {

const char kGuideName[] = "使用说明.md";

} // namespace

QString InstalledUserGuide()
{
    const QString shipped = ShippedDataDirectory();
    // With no shipped directory the result is empty at once, rather than a path built from an
    // empty directory.
    if (shipped.isEmpty())
        return {};
    const QString path = shipped + QLatin1Char('/') + QString::fromUtf8(kGuideName);
    // An empty result makes ShowUserGuide report the guide as not found.
    return QFileInfo::exists(path) ? path : QString();
}

UserGuideDialog::UserGuideDialog(const QString &markdown, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserGuide"));
    setWindowTitle(QStringLiteral("使用说明"));
    resize(760, 620);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("GuideText"));
    // Links in the guide open outside the dialog instead of replacing the guide's text in the
    // browser.
    browser_->setOpenExternalLinks(true);
    browser_->setMarkdown(markdown);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The single Close button emits rejected, so closing the dialog goes through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
}

void ShowUserGuide(Prompter &prompter, QWidget *parent, const QString &path)
{
    if (path.isEmpty()) {
        prompter.inform(
            QStringLiteral("找不到使用说明：程序目录旁没有 share/rebound/%1").arg(QString::fromUtf8(kGuideName)));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter.inform(QStringLiteral("无法打开使用说明[%1]：%2").arg(path, file.errorString()));
        return;
    }
    // The whole file is read into memory and decoded as UTF-8. The dialog is local, so it is
    // destroyed when this function returns after runDialog.
    UserGuideDialog dialog(QString::fromUtf8(file.readAll()), parent);
    prompter.runDialog(dialog);
}

} // namespace rebound
