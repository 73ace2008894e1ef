// Zone export and import from the window: names, messages, the order of
// imported zones and the test date of an instrument file.

#include "core/evaluation/assessment.h"
#include "core/io/zone_batch.h"
#include "core/io/zone_exchange.h"
#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/window/file_drop.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace uitest;

#ifndef REBOUND_TEST_DATA
#error "REBOUND_TEST_DATA must name tests/data"
#endif

namespace {

QString DataFile(const char *name)
{
    // Joins adjacent literals at compile time, so REBOUND_TEST_DATA must expand to a string
    // literal.
    return QStringLiteral(REBOUND_TEST_DATA "/") + QString::fromLatin1(name);
}

} // namespace

namespace {

// The import report as the dialog shows it: the counts and the list's lines.
struct ShownReport {
    // Filled by the hook when the import dialog opens; they stay empty or zero if no dialog
    // appears.
    QString summary;
    QStringList lines;
    int height = 0;
    // The hook captures this, so the report must be declared before the import is triggered and
    // stay in place until it finishes.
    explicit ShownReport(Fixture &f)
    {
        f.prompter.on_dialog = [this](QDialog &dialog) {
            summary = dialog.findChild<QLabel *>("ImportSummary")->text();
            // Without a details list, lines stays empty.
            if (const auto *list = dialog.findChild<QPlainTextEdit *>("ImportDetails"))
                lines = list->toPlainText().split('\n');
            height = dialog.height();
            // Answers Accepted, so the dialog closes as if confirmed and the import goes on.
            return int(QDialog::Accepted);
        };
    }
};

} // namespace

class ExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void exportWithoutZoneSaysSoBeforeAnyDialog()
    {
        Fixture f;
        f.trigger("act_remove_component");
        f.trigger("act_export_component");
        // The message comes before any save dialog opens, so no file dialog is counted.
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("未选择测区")});
        QCOMPARE(f.prompter.file_dialogs, 0);
    }

    void exportAppliesTheZoneExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The extension is added unless the name already ends in lowercase ".xcmp", so "a.XCMP"
        // becomes "a.XCMP.xcmp".
        QTest::newRow("no extension") << "zone"
                                      << "zone.xcmp";
        QTest::newRow(".xcmp") << "zone.xcmp"
                               << "zone.xcmp";
        QTest::newRow(".XCMP") << "a.XCMP"
                               << "a.XCMP.xcmp";
    }
    void exportAppliesTheZoneExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Fixture f;
        f.prompter.save_answers << f.path(chosen);
        f.trigger("act_export_component");
        QVERIFY(QFileInfo(f.path(written)).size() > 0);
        QCOMPARE(f.prompter.filters, QStringList{QStringLiteral("测区文件(*.xcmp)")});
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void exportThatCannotWriteIsReported()
    {
        Fixture f;
        // A path inside a missing folder makes the write fail, which must give exactly one
        // message.
        f.prompter.save_answers << f.path("no/such/dir/z.xcmp");
        f.trigger("act_export_component");
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().startsWith(QStringLiteral("文件保存失败！")));
    }

    void exportedZonesComeBackInOrder()
    {
        Fixture f;
        rebound::ComponentInfo &zone = *f.project().GetComponent(0);
        // Names are stored as GBK bytes; the list must show them decoded back to "墙A".
        zone.component_name = rebound::Utf8ToGbk("墙A").bytes;
        zone.areas[0].readings[5] = 77;
        zone.areas[0].carbonation_code = 4;
        zone.mean_strength = 3.25f;
        QStringList paths;
        for (const char *name : {"a", "b", "c"}) {
            f.prompter.save_answers << f.path(QString::fromLatin1(name));
            f.trigger("act_export_component");
            paths << f.path(QString::fromLatin1(name) + ".xcmp");
            // Each export adds "+", so the three files hold "墙A", "墙A+" and "墙A++", and their
            // order in the list shows the import order.
            zone.component_name += "+";
        }
        f.prompter.open_many_answers << paths;
        f.trigger("act_import_component");
        // The import dialog takes instrument files in either case of ".kst", or zone files.
        QCOMPARE(f.prompter.filters.last(), QStringLiteral("设备文件(*.kst *.KST);;测区文件(*.xcmp)"));
        // One original zone plus three imported, in the order the files were picked; the last one
        // imported becomes current.
        QCOMPARE(f.project().ComponentCount(), 4u);
        QCOMPARE(f.listCell(1, 1), QStringLiteral("墙A"));
        QCOMPARE(f.listCell(2, 1), QStringLiteral("墙A+"));
        QCOMPARE(f.listCell(3, 1), QStringLiteral("墙A++"));
        QCOMPARE(f.window().current_item(), 3);
        QCOMPARE(f.cell(0, 6), QStringLiteral("77"));
        // Carbonation code 4 comes back shown as "2.00" in column 13, and the zone's mean strength
        // as "3.25".
        QCOMPARE(f.cell(0, 13), QStringLiteral("2.00"));
        QCOMPARE(f.window().findChild<QLineEdit *>("Edit_FNI")->text(), QStringLiteral("3.25"));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void importGoesPastFilesItCannotRead_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("unknown extension") << "notes.dat";
        QTest::newRow("mixed-case .Kst") << "dev.Kst";
        QTest::newRow("cannot be opened") << "gone.xcmp";
        QTest::newRow("empty file") << "empty.xcmp";
        QTest::newRow("truncated instrument file") << "cut.kst";
    }
    void importGoesPastFilesItCannotRead()
    {
        QFETCH(QString, bad);
        Fixture f;
        f.prompter.save_answers << f.path("good");
        f.trigger("act_export_component");
        // Renaming the project's zone keeps the exported copy from matching it, so only a repeat
        // among the picked files is skipped.
        f.project().GetComponent(0)->component_name = "other";
        for (const QString &name :
             {QStringLiteral("notes.dat"), QStringLiteral("dev.Kst"), QStringLiteral("empty.xcmp")})
            QVERIFY(rebound::test::WriteFile(f.path(name)));
        {
            // Header and the first record of a two-record instrument file.
            QFile whole(DataFile("instrument_two_positions.kst"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QVERIFY(rebound::test::WriteFile(f.path("cut.kst"), whole.read(84 + 24)));
        }
        // Good, bad, good: the first copy is imported, the bad file fails, and the second copy is
        // skipped as a repeat.
        f.prompter.open_many_answers << QStringList{f.path("good.xcmp"), f.path(bad), f.path("good.xcmp")};
        const ShownReport report(f);
        f.trigger("act_import_component");
        QCOMPARE(f.project().ComponentCount(), 2u);
        QCOMPARE(f.window().current_item(), 1);
        QCOMPARE(f.prompter.dialogs.size(), 1);
        // The summary is the same for every bad file: among picked files, an unknown or mixed-case
        // extension counts as a failed file, not as "not an instrument file" (0).
        QCOMPARE(report.summary, QStringLiteral("导入 1 个测区，跳过 1 个重复，1 个文件失败，0 个不是设备文件"));
        const QStringList &lines = report.lines;
        QCOMPARE(lines[0], QStringLiteral("[%1]测区导入失败！").arg(f.path(bad)));
        // The reader's reason follows on a line of its own, then the file
        // skipped because its zone was imported just before.
        QCOMPARE(lines.size(), 4);
        QVERIFY(!lines[1].isEmpty());
        QVERIFY(lines[2].endsWith(QStringLiteral("已跳过：")));
        QCOMPARE(lines[3], f.path("good.xcmp"));
    }

    void folderImportTakesEveryZoneFileInNameOrder()
    {
        Fixture f;
        // The folder holds a.xcmp, b.kst, c.kst cut short, d.KST copying b.kst, and notes.txt:
        // this gives 2 imported (a, b), 1 repeat (d), 1 failure (c) and 1 passed over (notes.txt).
        QDir(f.path(QString())).mkdir(QStringLiteral("card"));
        const QString card = f.path(QStringLiteral("card"));
        QVERIFY(QFile::copy(DataFile("instrument_two_positions.kst"), card + "/b.kst"));
        QVERIFY(QFile::copy(DataFile("instrument_two_positions.kst"), card + "/d.KST"));
        QVERIFY(QFile::copy(DataFile("zone_chinese_texts.xcmp"), card + "/a.xcmp"));
        {
            QFile whole(DataFile("instrument_two_positions.kst"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QVERIFY(rebound::test::WriteFile(card + "/c.kst", whole.read(84 + 24)));
            QVERIFY(rebound::test::WriteFile(card + "/notes.txt"));
        }
        f.prompter.directory_answers << card;
        const ShownReport report(f);
        f.trigger("act_import_folder");
        // The new project's placeholder zone gave way to them.
        QCOMPARE(f.project().ComponentCount(), 2u);
        // Name order puts a.xcmp's zone first and b.kst's second.
        QCOMPARE(f.listCell(0, 1), QStringLiteral("一层墙A轴"));
        QCOMPARE(f.listCell(1, 1), QStringLiteral("A1"));
        QCOMPARE(f.window().current_item(), 1);
        QVERIFY(f.prompter.messages.isEmpty());
        // Counts first, then the refused, the skipped and the passed-over files.
        QCOMPARE(report.summary, QStringLiteral("导入 2 个测区，跳过 1 个重复，1 个文件失败，1 个不是设备文件"));
        const QStringList &lines = report.lines;
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("[%1/c.kst]测区导入失败！").arg(card));
        QCOMPARE(lines[3], card + "/d.KST");
        QCOMPARE(lines[5], card + "/notes.txt");
        // However many files, the box fits the screen.
        QVERIFY(report.height <= 768 * 2 / 3);

        // The whole folder is one step; undone, the placeholder is back.
        f.trigger("EditUndo1");
        QCOMPARE(f.project().ComponentCount(), 1u);
        QVERIFY(f.project().HoldsOnlyDefaultZone());

        // A folder without zone files says so.
        f.prompter.directory_answers << f.path("nothing");
        QDir(f.path(QString())).mkdir(QStringLiteral("nothing"));
        f.trigger("act_import_folder");
        QCOMPARE(f.prompter.messages.last(),
                 QStringLiteral("文件夹[%1]中没有设备文件或测区文件").arg(f.path("nothing")));
    }

    void instrumentFilesIntoANewProjectAreAssessedAsAnImportFromNothing()
    {
        // What opening instrument files from the file manager does: the new
        // project's placeholder (twelve readings of 10) is not assessed.
        Fixture f;
        QStringList paths;
        for (const char *name : {"A1.kst", "A2.kst", "A10.kst"}) {
            QVERIFY(QFile::copy(DataFile("instrument_two_positions.kst"), f.path(name)));
            paths << f.path(name);
        }
        // Three copies of one zone: each made different, as three walls are.
        for (int i = 1; i < 3; ++i) {
            QFile file(paths[i]);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Shifts one byte by 1 in the second file and by 2 in the third, so no two files are
            // identical.
            bytes[84 + 2] = char(bytes[84 + 2] + i);
            file.seek(0);
            file.write(bytes);
        }
        // Files handed to the window as if opened from the file manager.
        f.window().fileDrop().handle(paths);
        QCOMPARE(f.project().ComponentCount(), 3u);
        // Yes to the question whether to recalculate the whole unit.
        f.prompter.answers << rebound::Answer::Yes;
        f.trigger("act_single_caculate");
        QCOMPARE(f.prompter.questions.last(), QStringLiteral("是否要对整个单元进行重新计算？"));

        // A separate project, built with the same date formatter, imports the same files from
        // nothing and is recalculated; the window's assessment must equal it.
        rebound::ReboundFile alone(f.dates);
        std::vector<std::string> files;
        for (const QString &path : paths)
            files.push_back(path.toStdString());
        // Every file gets the window's first zone date, so dates cannot make the two projects
        // differ.
        const auto same_date = [&f](const std::string &) { return f.project().GetComponent(0)->examine_date; };
        QCOMPARE(rebound::ImportZoneFiles(alone, files, same_date).imported, 3);
        QVERIFY(rebound::RecalculateProject(alone).ok());
        QCOMPARE(f.project().assessed_strength, alone.assessed_strength);
        // Above 1.0, so the two projects do not merely agree on an empty result.
        QVERIFY(f.project().assessed_strength > 1.0f);
    }

    void instrumentFileIsDatedByTheFileItself()
    {
        Fixture f;
        const QString kst = f.path("device.kst");
        QVERIFY(QFile::copy(DataFile("instrument_two_positions.kst"), kst));
        f.prompter.open_many_answers << QStringList{kst};
        f.trigger("act_import_component");
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join('\n')));
        QCOMPARE(f.project().ComponentCount(), 1u);
        // The expected date comes from the file's creation date, with today passed as the second
        // argument, in the short format of the fixture's dates.
        const QString expected = f.dates.formatShort(rebound::FileCreationDate(kst, QDate::currentDate()));
        QCOMPARE(rebound::DisplayText(f.project().GetComponent(0)->examine_date), expected);
        QCOMPARE(f.listCell(0, 3), expected);
        // One grid row for each of the file's two positions.
        QCOMPARE(f.grid()->model()->rowCount(), 2);
    }
};

REBOUND_UI_TEST_GROUP(ExchangeTest);

#include "exchange_test.moc"
