/*
 * Helpers the window tests use to drive widgets as a user would: copying the report templates from
 * the source tree into a base directory, typing text as key events, and entering a value or a
 * carbonation choice in a grid cell. The cell helpers first select or open the cell, then act on
 * the editor that appears, and finish with Flush().
 */
#include "tests/ui/ui_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace uitest {

// Files keep their path relative to the source report folder. A failed copy, including a copy onto
// an existing file, fails the running test.
void InstallShippedTemplates(const QString &base)
{
    const QString shipped = QStringLiteral(REBOUND_SOURCE_DIR "/report");
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = base + QStringLiteral("/report/") + QDir(shipped).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).absolutePath());
        QVERIFY2(QFile::copy(from, to), qPrintable(to));
    }
}

void TypeText(QWidget *widget, const QString &text)
{
    // Each code point is sent as a press and a release carrying only text and no key code, so
    // characters outside ASCII reach the widget. toUcs4 keeps characters beyond 16 bits whole.
    for (const char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

void Fixture::typeIntoCell(int row, int column, const QString &text)
{
    const QModelIndex index = grid()->model()->index(row, column);
    grid()->setCurrentIndex(index);
    grid()->edit(index);
    QLineEdit *editor = nullptr;
    // The last visible line edit inside the viewport is taken as the cell editor.
    for (QLineEdit *candidate : grid()->viewport()->findChildren<QLineEdit *>()) {
        if (candidate->isVisible())
            editor = candidate;
    }
    QVERIFY2(editor, "no cell editor opened");
    // Selecting all first makes the typed text replace the cell's value, and Return commits it.
    editor->selectAll();
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Flush();
}

void Fixture::pickCarbonation(int row, int entry)
{
    selectCell(row, rebound::PositionGridModel::kCarbonationColumn);
    QComboBox *combo = grid()->findChild<QComboBox *>(QStringLiteral("cbDepth_Selected"));
    QVERIFY2(combo && combo->isVisible(), "no carbonation drop-down");
    combo->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick. It is
    // emitted by hand here so the handler for a pick runs.
    emit combo->activated(entry);
    Flush();
}

} // namespace uitest
