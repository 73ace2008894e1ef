// The change record in the window: where positions came from (grid mark
// and tooltip), the reason question for instrument readings only, the
// 检测人员 option, 修改记录… with its zone filter and CSV file, the notices
// for a file changed outside the program or a damaged record, and the
// record kept by Save As, the recovery copy, undo and a zone's export.

#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/commands/file_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace uitest;
using rebound::EntryKind;
using rebound::PositionGridModel;
using rebound::RecordEntry;

#ifndef REBOUND_TEST_DATA
#error "REBOUND_TEST_DATA must name tests/data"
#endif

namespace {

const QString kKst = QStringLiteral(REBOUND_TEST_DATA "/instrument_two_positions.kst");

// Imports the instrument file (zone "A1", readings 30-41 and 40-51) as the
// project's second zone, copied to `name` in the test's directory, and
// shows it. The first zone is observed first (a typed reading), so that it
// stays.
QString ImportInstrument(Fixture &f, const QString &name = QStringLiteral("device.kst"))
{
    if (f.project().HoldsOnlyDefaultZone())
        f.typeIntoCell(0, 1, QStringLiteral("35"));
    const QString kst = f.path(name);
    QFile::copy(kKst, kst);
    f.prompter.open_many_answers << QStringList{kst};
    f.trigger("act_import_component");
    return kst;
}

QString Mark(Fixture &f, int row)
{
    return f.grid()
        ->model()
        ->index(row, PositionGridModel::kNumberColumn)
        .data(PositionGridModel::kMarkRole)
        .toString();
}

QString Tip(Fixture &f, int row, int column = 1)
{
    return f.grid()->model()->index(row, column).data(Qt::ToolTipRole).toString();
}

// The status bar's unsaved mark as the user sees it.
QString UnsavedMark(Fixture &f)
{
    return f.window().findChild<QLabel *>(QStringLiteral("StatusUnsaved"))->text();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last entry; an empty one when there is none.
RecordEntry LastEntry(Fixture &f)
{
    const std::vector<RecordEntry> &entries = f.project().change_record.entries;
    return entries.empty() ? RecordEntry{} : entries.back();
}

} // namespace

class ChangeRecordTest : public QObject {
    Q_OBJECT
private slots:
    void gridMarksEachPositionsSourceWithDetailsInTheTooltip()
    {
        Fixture f;
        // The new project's position is typed in the window.
        QCOMPARE(Mark(f, 0), QStringLiteral("3"));
        QVERIFY(Tip(f, 0).startsWith(QStringLiteral("来源：手工输入，")));

        const QString kst = ImportInstrument(f);
        QFile file(kst);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(Mark(f, 1), QStringLiteral("1"));
        QVERIFY2(Tip(f, 1, 13).contains(QStringLiteral("仪器文件 device.kst，SHA-256 ") + sha), qPrintable(Tip(f, 1)));
        QVERIFY(!f.grid()->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(!Tip(f, 0).contains(QStringLiteral("已修改")));

        // Amended: the mark and the tooltip say so.
        f.prompter.text_answers << QString();
        f.typeIntoCell(0, 1, QStringLiteral("33"));
        QCOMPARE(Mark(f, 0), QStringLiteral("1*"));
        QVERIFY(Tip(f, 0).contains(QStringLiteral("已修改")));

        // A random position names its seed and range.
        f.trigger("act_create_random_area");
        QCOMPARE(Mark(f, 2), QStringLiteral("4"));
        QVERIFY2(Tip(f, 2).contains(QStringLiteral("随机生成，种子 ")) &&
                     Tip(f, 2).contains(QStringLiteral("范围 50-60")),
                 qPrintable(Tip(f, 2)));
    }

    void reasonIsAskedOnlyForInstrumentReadingsAndCanBeSwitchedOff()
    {
        Fixture f;
        ImportInstrument(f);
        f.prompter.text_answers << QStringLiteral("仪器误读");
        f.typeIntoCell(0, 1, QStringLiteral("33"));
        QCOMPARE(f.prompter.text_questions.size(), 1);
        QVERIFY(f.prompter.text_questions[0].contains(QStringLiteral("测区2 测位1 回弹值1：30 → 33")));
        QCOMPARE(LastEntry(f).kind, EntryKind::Amended);
        QCOMPARE(LastEntry(f).old_value, std::string("30"));
        QCOMPARE(LastEntry(f).new_value, std::string("33"));
        QCOMPARE(LastEntry(f).reason, std::string("仪器误读"));
        QVERIFY(LastEntry(f).target == (rebound::EntryField{rebound::FieldKind::Reading, 1}));

        // Its carbonation code too; answered with nothing, the change stays
        // without a reason.
        f.prompter.text_answers << QString();
        f.pickCarbonation(1, 3);
        QCOMPARE(f.prompter.text_questions.size(), 2);
        QCOMPARE(LastEntry(f).field, std::string("碳化深度"));
        QVERIFY(LastEntry(f).target.kind == rebound::FieldKind::CarbonationCode);
        QCOMPARE(LastEntry(f).reason, std::string());

        // A typed position's reading changed again: recorded, not asked.
        f.trigger("act_create_area");
        f.typeIntoCell(2, 1, QStringLiteral("40"));
        const std::size_t before = f.project().change_record.entries.size();
        f.typeIntoCell(2, 1, QStringLiteral("41"));
        QCOMPARE(f.project().change_record.entries.size(), before + 1);
        QCOMPARE(f.prompter.text_questions.size(), 2);

        // Switched off: the instrument reading is recorded without a question.
        f.window().recordOptions().ask_reason = false;
        f.typeIntoCell(1, 2, QStringLiteral("45"));
        QCOMPARE(LastEntry(f).field, std::string("回弹值2"));
        QCOMPARE(LastEntry(f).reason, std::string());
        QCOMPARE(f.prompter.text_questions.size(), 2);
    }

    void cancellingTheReasonTakesTheChangeBack()
    {
        Fixture f;
        ImportInstrument(f);
        const std::size_t entries = f.project().change_record.entries.size();
        const std::size_t steps = f.window().history().StepCount();
        f.typeIntoCell(0, 1, QStringLiteral("33")); // no answer: 取消
        QCOMPARE(f.prompter.text_questions.size(), 1);
        QCOMPARE(f.cell(0, 1), QStringLiteral("30"));
        QCOMPARE(f.project().GetComponent(1)->areas[0].readings[0], 30);
        QVERIFY(!f.project().GetComponent(1)->areas[0].amended);
        QCOMPARE(f.project().change_record.entries.size(), entries);
        // As if never made: nothing to redo, and the undo goes to the import.
        QCOMPARE(f.window().history().StepCount(), steps);
        QVERIFY(!f.window().findChild<QAction *>("EditRedo1")->isEnabled());
        QCOMPARE(Mark(f, 0), QStringLiteral("1"));

        // The next change is asked about afresh and kept.
        f.prompter.text_answers << QStringLiteral("仪器误读");
        f.typeIntoCell(0, 1, QStringLiteral("34"));
        QCOMPARE(LastEntry(f).new_value, std::string("34"));
        QCOMPARE(LastEntry(f).reason, std::string("仪器误读"));
    }

    void optionsDialogSetsThePersonWhoSignsTheChanges()
    {
        Fixture f;
        f.prompter.on_dialog = [](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("txt_person")->setText(QStringLiteral("李工"));
            dialog.findChild<QCheckBox *>("chk_ask_reason")->setChecked(false);
            dialog.accept();
            return int(QDialog::Accepted);
        };
        f.trigger("act_record_options");
        const rebound::RecordOptions saved = rebound::RecordOptions::Load(f.window().recordOptionsPath());
        QCOMPARE(saved.person, QStringLiteral("李工"));
        QVERIFY(!saved.ask_reason);
        f.prompter.on_dialog = nullptr;

        ImportInstrument(f);
        f.typeIntoCell(0, 1, QStringLiteral("33"));
        QCOMPARE(LastEntry(f).person, std::string("李工"));
        QVERIFY(f.prompter.text_questions.isEmpty());
        // Back to the login's name for the other tests.
        QVERIFY(rebound::RecordOptions{}.Save(f.window().recordOptionsPath()));
    }

    void recordDialogFiltersByZoneAndExportsCsv()
    {
        Fixture f;
        ImportInstrument(f);
        f.prompter.text_answers << QStringLiteral("=误读");
        f.typeIntoCell(0, 1, QStringLiteral("33"));
        const QString csv = f.path("record.csv");
        f.prompter.save_answers << csv;
        QList<int> rows;
        f.prompter.on_dialog = [&rows](QDialog &dialog) {
            auto *table = dialog.findChild<QTableWidget *>("tbl_change_record");
            auto *filter = dialog.findChild<QComboBox *>("cb_zone_filter");
            rows << table->rowCount();
            filter->setCurrentIndex(1);
            rows << table->rowCount();
            filter->setCurrentIndex(2);
            rows << table->rowCount();
            dialog.findChild<QPushButton *>("btn_export_csv")->click();
            return int(QDialog::Accepted);
        };
        f.trigger("act_change_record");
        // All: two sources and one amendment; zone 1: its typed source; zone
        // 2: its instrument file and the amendment.
        QCOMPARE(rows, (QList<int>{3, 1, 2}));
        const QByteArray bytes = ReadFile(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("类别,时间,人员,测区,测位,项目,原值,新值,原因或来源说明"));
        QCOMPARE(lines.size(), 4); // titles, two rows, the empty rest
        QVERIFY(lines[1].startsWith(QStringLiteral("来源,")));
        QVERIFY2(lines[2].startsWith(QStringLiteral("修改,")) &&
                     lines[2].endsWith(QStringLiteral(",回弹值1,30,33,'=误读")),
                 qPrintable(lines[2]));
    }

    // A saved file changed by another program: a reading (the data no
    // longer match the record), or the record block itself (unreadable).
    void fileChangedOutsideOpensWithItsNotice_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("kind");
        QTest::newRow("reading") << true << QStringLiteral("此文件的测试数据在本程序之外被修改过（测区2测位1）")
                                 << int(EntryKind::OutsideChange);
        QTest::newRow("record") << false << QStringLiteral("修改记录无法读取") << int(EntryKind::RecordUnreadable);
    }
    void fileChangedOutsideOpensWithItsNotice()
    {
        QFETCH(bool, reading);
        QFETCH(QString, notice);
        QFETCH(int, kind);
        Fixture f;
        ImportInstrument(f);
        const QString prj = f.path("a.prj");
        f.prompter.save_answers << prj;
        f.trigger("FileSave1");
        QByteArray bytes = ReadFile(prj);
        if (reading) {
            // Zone 2's first reading, 30 → 31.
            const qsizetype at = bytes.indexOf(QByteArray::fromHex("1e1f202122232425262728 29"));
            QVERIFY(at > 0);
            bytes[at] = 31;
        } else {
            bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x55); // the block's own hash
        }
        QVERIFY(rebound::test::WriteFile(prj, bytes));

        f.prompter.open_answers << prj;
        f.trigger("FileOpen1");
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages[0].contains(notice), qPrintable(f.prompter.messages[0]));
        QCOMPARE(int(LastEntry(f).kind), kind);
        QCOMPARE(f.project().change_record.outside_change, reading);
        // What was found is unsaved work until it is saved, and shown so.
        QVERIFY(f.window().HasUnsavedChanges());
        QCOMPARE(UnsavedMark(f), QStringLiteral("已修改"));
        if (reading)
            return;
        // An unreadable record is never dropped without asking, as for any
        // bytes the program cannot read.
        QVERIFY(f.project().unread_tail_bytes > 0);
        f.prompter.answers << rebound::Answer::Cancel;
        f.trigger("FileSave1");
        QVERIFY2(f.prompter.questions.last().contains(QStringLiteral("无法识别")),
                 qPrintable(f.prompter.questions.last()));
        QCOMPARE(ReadFile(prj), bytes);
    }

    void saveAsRecoveryCopyAndExportKeepTheRecord()
    {
        Fixture f;
        ImportInstrument(f);
        f.prompter.text_answers << QStringLiteral("重测");
        f.typeIntoCell(0, 1, QStringLiteral("33"));
        // Exporting the zone notes it, as unsaved work.
        f.prompter.save_answers << f.path("zone.xcmp");
        f.trigger("act_export_component");
        QCOMPARE(LastEntry(f).kind, EntryKind::ZoneExported);
        QCOMPARE(LastEntry(f).new_value, std::string("zone.xcmp"));
        // Undoing the amendment before any save takes its entry back; the
        // export's note stays. Redo brings the entry back.
        f.trigger("EditUndo1");
        QCOMPARE(f.project().change_record.entries.size(), 1u);
        QCOMPARE(LastEntry(f).kind, EntryKind::ZoneExported);
        f.trigger("EditRedo1");
        QCOMPARE(f.project().change_record.entries.size(), 2u);
        QCOMPARE(LastEntry(f).reason, std::string("重测"));
        const rebound::ChangeRecord kept = f.project().change_record;

        f.prompter.save_answers << f.path("b.prj");
        f.trigger("FileSaveAs1");
        QVERIFY(!f.window().HasUnsavedChanges());
        rebound::ReboundFile saved(f.dates);
        QVERIFY(saved.Load(f.path("b.prj").toStdString()));
        QCOMPARE(saved.change_record.sources, kept.sources);
        QCOMPARE(saved.change_record.entries, kept.entries);

        // The recovery copy holds the record, and opening it brings it back.
        const QString copy = f.path("copy.prj");
        QVERIFY(rebound::test::WriteFile(copy, QByteArray::fromStdString(f.window().BytesToSave())));
        f.trigger("FileNew1");
        QVERIFY(f.window().fileCommands().OpenRecoveryCopy(copy, f.path("b.prj")));
        QCOMPARE(f.project().change_record.sources, kept.sources);
        QCOMPARE(f.project().change_record.entries, kept.entries);
        QCOMPARE(Mark(f, 0), QStringLiteral("3"));
        f.window().SelectZoneRow(1);
        QCOMPARE(Mark(f, 0), QStringLiteral("1*"));

        // An export after a save is unsaved work, shown at once.
        f.prompter.save_answers << f.path("b.prj");
        f.trigger("FileSave1");
        QVERIFY(!f.window().HasUnsavedChanges());
        f.prompter.save_answers << f.path("zone2.xcmp");
        f.trigger("act_export_component");
        QCOMPARE(UnsavedMark(f), QStringLiteral("已修改"));
    }
};

REBOUND_UI_TEST_GROUP(ChangeRecordTest);

#include "change_record_test.moc"
