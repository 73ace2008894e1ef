// Print and preview from the window: which reports, how many previews and
// print jobs, with which records, and what the user is told when there is
// nothing to print or the template is missing or broken.

#include "core/evaluation/assessment.h"
#include "reports/viewer/report_viewer.h"
#include "tests/support/gbk.h"
#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/commands/report_commands.h"
#include "ui/dialogs/report_print_preview.h"
#include "ui/widgets/project_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace uitest;
using rebound::Answer;
using rebound::report::Document;
using rebound::test::Gbk;

namespace {

// Zone z gets z + 1 positions in FillThreeZones, so its report should hold z + 1 records.
const QStringList kZoneNames = {"一层墙A轴", "二层墙B轴", "三层墙C轴"};

// Three zones with 1, 2 and 3 positions, then the window shows them.
void FillThreeZones(Fixture &f)
{
    rebound::ReboundFile &project = f.project();
    // The fixture's project starts with one zone, which is removed so that only the three zones
    // below are left.
    while (project.ComponentCount() > 0)
        project.RemoveComponent(0);
    for (int z = 0; z < 3; ++z) {
        rebound::ComponentInfo zone = project.NewZone();
        zone.component_name = Gbk(kZoneNames[z].toStdString());
        // p <= z gives zone 0 one position and zone 2 three positions.
        for (int p = 0; p <= z; ++p) {
            rebound::AreaData area;
            // Each position's readings all hold 30 + p, for example 32 for the third position of
            // zone 2.
            area.readings.fill(static_cast<std::uint8_t>(30 + p));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // Results as calculated: print and preview ask nothing.
    QVERIFY(rebound::RecalculateProject(project).ok());
    // Refreshes the window so it shows the project built here.
    f.window().RefreshAll();
}

// Joins every cell of every page with '\n', so a contains() check finds text inside one cell but
// never across two.
QString AllText(const Document &doc)
{
    QStringList texts;
    for (const auto &page : doc.pages) {
        for (const auto &cell : page.cells)
            texts << cell.text;
    }
    return texts.join(u'\n');
}

// Shows every preview the commands open, keeps the pages it built and
// closes it as the user's close box does.
struct PreviewRecorder {
    // Pages in the order the previews showed them, one entry for each showing.
    QList<std::shared_ptr<const Document>> shown;
    // How many times each preview dialog is shown and closed before it returns;
    // previewShownAgainFetchesItsRecordsAgain sets 2.
    int showings_per_dialog = 1;

    explicit PreviewRecorder(Fixture &f)
    {
        // The handler captures this, so the recorder has to stay alive while the test triggers
        // commands.
        f.prompter.on_dialog = [this](QDialog &dialog) {
            auto *preview = qobject_cast<rebound::TReport_Print_Preview *>(&dialog);
            // Any dialog that is not a preview is accepted at once.
            if (!preview)
                return int(QDialog::Accepted);
            for (int i = 0; i < showings_per_dialog; ++i) {
                preview->show();
                // Events are processed so the preview builds its pages before they are taken.
                QApplication::processEvents();
                shown << preview->Gr_Print_Preview()->ShownDocument();
                // Closes the preview the way the close box does, then processes events so the
                // close is handled before the next showing.
                preview->reject();
                QApplication::processEvents();
            }
            return int(QDialog::Rejected);
        };
    }
};

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void zoneReportsComeOnePerZone_data()
    {
        QTest::addColumn<int>("kind");
        // Kinds 1, 2 and -1 all give one zone report per zone; only 0 gives the unit report.
        QTest::newRow("kind 1") << 1;
        QTest::newRow("kind 2 acts as 1") << 2;
        QTest::newRow("kind -1 acts as 1") << -1;
    }
    void zoneReportsComeOnePerZone()
    {
        QFETCH(int, kind);
        Fixture f;
        FillThreeZones(f);
        // The report number contains a '/', which the titles checked below show as '_'.
        f.project().report_serial = Gbk("JC/2026-07");
        f.window().RefreshAll();
        // Sets the kind straight in the configuration, without going through the settings dialog.
        f.config.report_kind.value = kind;
        PreviewRecorder previews(f);

        f.trigger("act_print_preview");
        QCOMPARE(f.prompter.messages, QStringList());
        QCOMPARE(previews.shown.size(), 3);
        for (int z = 0; z < 3; ++z) {
            // Three previews are expected, one per zone, each with that zone's z + 1 records; each
            // title is the report number with '_' for '/', then "-测区报告-" and the zone's name.
            QVERIFY(previews.shown[z]);
            QCOMPARE(previews.shown[z]->recordCount, z + 1);
            QVERIFY2(AllText(*previews.shown[z]).contains(kZoneNames[z]), qPrintable(kZoneNames[z]));
            // Named for the report: the preview's 导出PDF proposes it, the print job carries it.
            QCOMPARE(previews.shown[z]->title, QStringLiteral("JC_2026-07-测区报告-") + kZoneNames[z]);
        }

        f.trigger("act_print");
        // All three jobs come from a single print dialog.
        QCOMPARE(f.printed->dialogs, 1);
        QCOMPARE(f.printed->jobs.size(), 3);
        for (int z = 0; z < 3; ++z) {
            QCOMPARE(f.printed->jobs[z]->recordCount, z + 1);
            QVERIFY(AllText(*f.printed->jobs[z]).contains(kZoneNames[z]));
            // Each zone report counts its own pages.
            QVERIFY(AllText(*f.printed->jobs[z]).contains(QStringLiteral("第 1 页 共 1 页")));
            // Page numbering restarts for each job, and each job carries the same title as its
            // preview.
            QCOMPARE(f.printed->jobs[z]->title, QStringLiteral("JC_2026-07-测区报告-") + kZoneNames[z]);
        }
    }

    void unitReportIsOneWhateverTheZones()
    {
        Fixture f;
        FillThreeZones(f);
        f.project().project_name = Gbk("综合楼");
        f.window().RefreshAll();
        // The strength is changed by hand after the calculation, and the preview has to show it.
        f.project().assessed_strength = 23.46f;
        // Stored results kept, twice.
        f.prompter.answers << Answer::No << Answer::No;
        // Kind 0 gives the unit report: one document with every zone.
        f.config.report_kind.value = 0;
        PreviewRecorder previews(f);

        f.trigger("act_print_preview");
        QCOMPARE(previews.shown.size(), 1);
        QCOMPARE(previews.shown[0]->recordCount, 3);
        const QString text = AllText(*previews.shown[0]);
        for (const QString &name : kZoneNames)
            QVERIFY(text.contains(name));
        // The stored 23.46 shows rounded to one decimal place.
        QVERIFY(text.contains(QStringLiteral("23.5")));

        f.trigger("act_print");
        QCOMPARE(f.printed->jobs.size(), 1);
        QCOMPARE(f.printed->jobs[0]->recordCount, 3);
        // Without a report number the project's name names it.
        QCOMPARE(f.printed->jobs[0]->title, QStringLiteral("综合楼-单元报告"));
    }

    void previewShownAgainFetchesItsRecordsAgain()
    {
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = 0;
        PreviewRecorder previews(f);
        // A single preview dialog shown twice should fetch its three records both times.
        previews.showings_per_dialog = 2;

        f.trigger("act_print_preview");
        QCOMPARE(previews.shown.size(), 2);
        QCOMPARE(previews.shown[0]->recordCount, 3);
        QCOMPARE(previews.shown[1]->recordCount, 3);
        // Previewing twice in a row gives the same report both times.
        previews.shown.clear();
        previews.showings_per_dialog = 1;
        // Two separate previews in a row; the second one still has all three records.
        f.trigger("act_print_preview");
        f.trigger("act_print_preview");
        QCOMPARE(previews.shown.size(), 2);
        QCOMPARE(previews.shown[1]->recordCount, 3);
    }

    void previewWindowFillsItselfWithTheViewer()
    {
        Fixture f;
        rebound::TReport_Print_Preview *preview = f.window().printPreview();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Osprey 数显回弹仪 - 打印预览"));
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QVERIFY(!preview->windowIcon().isNull());
        // The icon either has no fixed sizes or supplies a 48×48 image.
        QVERIFY(preview->windowIcon().availableSizes().isEmpty() ||
                preview->windowIcon().actualSize(QSize(48, 48)) == QSize(48, 48));
        preview->show();
        QApplication::processEvents();
        // The viewer has to fill the whole client area of the preview.
        QCOMPARE(preview->Gr_Print_Preview()->geometry(), preview->rect());
        preview->hide();
    }

    void previewExportsItsPagesAsPdf()
    {
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = 0;
        // The first target is in the test folder; the second is in a folder that does not exist,
        // so its export must fail.
        QStringList targets = {f.path("单元报告.pdf"), f.path("没有这个目录/单元报告.pdf")};
        QList<bool> exported;
        // The handler captures targets and exported by reference; it runs only during the trigger
        // below.
        f.prompter.on_dialog = [&](QDialog &dialog) {
            auto *preview = qobject_cast<rebound::TReport_Print_Preview *>(&dialog);
            preview->show();
            QApplication::processEvents();
            for (const QString &target : targets) {
                // Replaces the viewer's save dialog with a function that returns the current
                // target.
                preview->Gr_Print_Preview()->SetSaveFileFunction(
                    [target](QWidget *, const QString &) { return target; });
                exported << preview->Gr_Print_Preview()->ExportPdf();
            }
            preview->reject();
            return int(QDialog::Rejected);
        };
        f.trigger("act_print_preview");
        QCOMPARE(exported, (QList<bool>{true, false}));
        QFile pdf(targets[0]);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The written file has to start with the PDF signature.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        // The failure reaches the user through the window's messages.
        QCOMPARE(f.prompter.messages.size(), 1);
        // The only message names the missing folder.
        QVERIFY2(f.prompter.messages.front().contains(QStringLiteral("没有这个目录")),
                 qPrintable(f.prompter.messages.front()));
    }

    void projectWithoutZonesHasNothingToPrint_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        // Each row pairs a report kind with a command, covering unit and zone for preview and
        // print.
        QTest::newRow("unit preview") << 0 << "act_print_preview";
        QTest::newRow("unit print") << 0 << "act_print";
        QTest::newRow("zone preview") << 1 << "act_print_preview";
        QTest::newRow("zone print") << 1 << "act_print";
    }
    void projectWithoutZonesHasNothingToPrint()
    {
        QFETCH(int, kind);
        QFETCH(QString, command);
        Fixture f;
        // Removes the fixture project's only zone, leaving nothing to report.
        f.project().RemoveComponent(0);
        f.window().RefreshAll();
        f.config.report_kind.value = kind;
        // The typed header reaches the project even so.
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        // The name is typed without Enter; the last check expects it in the project after the
        // command.
        name->setText(QStringLiteral("新名称"));

        f.trigger(command.toLatin1().constData());
        QCOMPARE(f.prompter.messages, QStringList{QStringLiteral("没有要打印的数据！")});
        // Neither a preview nor a print dialog opens, and no job is printed.
        QVERIFY(f.prompter.dialogs.isEmpty());
        QVERIFY(f.printed->jobs.isEmpty());
        QCOMPARE(f.printed->dialogs, 0);
        // The project name is stored in GBK, so the typed text is converted before the comparison.
        QCOMPARE(f.project().project_name, Gbk("新名称"));
    }

    void missingTemplateIsNamedAsConfigured_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("unit") << 0 << "单元.xml"
                              << "构件打印模版[单元.xml]不存在，请在[报表设置]中选择其他模版。";
        QTest::newRow("zone") << 1 << "a.grf"
                              << "测区打印模版[a.grf]不存在，请在[报表设置]中选择其他模版。";
        // The name is the whole file name: no extension is added, case counts.
        QTest::newRow("case counts") << 1 << "默认模版.XML"
                                     << "测区打印模版[默认模版.XML]不存在，请在[报表设置]中选择其他模版。";
        // The row with an empty name still gives a message, with "[]" as the name.
        QTest::newRow("a directory") << 0 << ""
                                     << "构件打印模版[]不存在，请在[报表设置]中选择其他模版。";
    }
    void missingTemplateIsNamedAsConfigured()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = kind;
        (kind == 0 ? f.config.unit_template : f.config.zone_template).value = Gbk(name.toStdString());
        PreviewRecorder previews(f);

        // Both commands are run, and each should give the same message.
        f.trigger("act_print_preview");
        f.trigger("act_print");
        QCOMPARE(f.prompter.messages, QStringList(2, message));
        // With the template missing, no preview is shown and nothing is printed.
        QVERIFY(previews.shown.isEmpty());
        QVERIFY(f.printed->jobs.isEmpty());
    }

    void templateDirectoriesAreFoundWhateverTheirCase()
    {
        Fixture f([](const QString &base) {
            InstallShippedTemplates(base);
            // The shipped templates' folder is renamed to "REPORT" before start-up.
            QVERIFY(QDir(base).rename(QStringLiteral("report"), QStringLiteral("REPORT")));
        });
        FillThreeZones(f);
        // Start-up still finds the templates, so no message is given.
        QCOMPARE(f.prompter.messages, QStringList());
        f.config.report_kind.value = 1;
        f.trigger("act_print");
        QCOMPARE(f.prompter.messages, QStringList());
        // Kind 1 over three zones gives three jobs from the renamed folder.
        QCOMPARE(f.printed->jobs.size(), 3);
    }

    void brokenTemplateIsReportedAndNothingPrinted()
    {
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = 0;
        f.trigger("act_print");
        // A first print with the working unit template gives one job, used below to show that
        // nothing is added later.
        QCOMPARE(f.printed->jobs.size(), 1);

        // A template that exists but does not load: the engine's reason, and
        // no report from the template loaded before.
        QVERIFY(rebound::test::WriteFile(f.path("report/构件/坏模版.xml"),
                                         "<report>\n  <fields>\n    <field name=\"a\">\n</report>\n"));
        // The broken file's <field> is never closed, so the parser fails at the fourth line,
        // "</report>", which the messages have to name.
        f.config.unit_template.value = Gbk("坏模版.xml");
        PreviewRecorder previews(f);
        f.trigger("act_print");
        f.trigger("act_print_preview");
        QCOMPARE(f.prompter.messages.size(), 2);
        for (const QString &message : f.prompter.messages) {
            QVERIFY2(message.contains(QStringLiteral("坏模版.xml")) && message.contains(QStringLiteral("第 4 行")),
                     qPrintable(message));
        }
        // Still the single earlier job: the template loaded before is not used in place of the
        // broken one.
        QCOMPARE(f.printed->jobs.size(), 1);
        QVERIFY(previews.shown.isEmpty());
    }

    void cancelledPrintDialogPrintsNothing()
    {
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = 1;
        // The scripted user cancels the print dialog.
        f.printed->accept_dialog = false;
        f.trigger("act_print");
        QCOMPARE(f.printed->dialogs, 1);
        QVERIFY(f.printed->jobs.isEmpty());
        // Cancelling gives no message either.
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void reportShowsWhatTheProjectHoldsWithoutRecalculating()
    {
        Fixture f;
        FillThreeZones(f);
        // A stored result is changed by hand; the queued No keeps the stored results.
        f.project().GetComponent(1)->mean_strength = 7.25f;
        f.prompter.answers << Answer::No;
        f.config.report_kind.value = 0;
        f.trigger("act_print");
        QCOMPARE(f.printed->jobs.size(), 1);
        QVERIFY(AllText(*f.printed->jobs[0]).contains(QStringLiteral("7.25")));
        // Printing shows 7.25 and leaves the stored value unchanged.
        QCOMPARE(f.project().GetComponent(1)->mean_strength, 7.25f);
    }
    // Results the readings no longer give: print and preview ask first; 是
    // calculates (a step of its own, named as F9's), 否 reports the stored
    // results, 取消 stops. Current results ask nothing.
    void staleResultsAskBeforeTheReport_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<int>("answer");
        // Each action gets four rows: three stale rows with Yes, No or Cancel, and one with
        // current results and -1, meaning no answer is queued.
        for (const char *action : {"act_print_preview", "act_print"}) {
            const QString name = QString::fromLatin1(action);
            QTest::addRow("%s yes", action) << name << true << int(Answer::Yes);
            QTest::addRow("%s no", action) << name << true << int(Answer::No);
            QTest::addRow("%s cancel", action) << name << true << int(Answer::Cancel);
            QTest::addRow("%s current", action) << name << false << -1;
        }
    }

    void staleResultsAskBeforeTheReport()
    {
        QFETCH(QString, action);
        QFETCH(bool, stale);
        QFETCH(int, answer);
        Fixture f;
        FillThreeZones(f);
        f.config.report_kind.value = 0;
        if (stale)
            f.project().GetComponent(0)->areas[0].readings.fill(45); // edited, not calculated
        // Checks the setup first: results are stale exactly when the row says so.
        QCOMPARE(rebound::CheckResults(f.project()) == rebound::ResultsState::Stale, stale);
        PreviewRecorder previews(f);
        if (answer >= 0)
            f.prompter.answers << Answer(answer);
        // History starts here, so the undo count below counts only steps taken by the command.
        f.window().StartHistory();

        f.trigger(action.toLatin1().constData());
        const QStringList asked = stale ? QStringList{QStringLiteral("结果未重新计算，是否先计算？")} : QStringList();
        QCOMPARE(f.prompter.questions, asked);
        // Only Cancel stops the report, for example the "act_print cancel" row expects 0 reports.
        const int reports = answer == int(Answer::Cancel) ? 0 : 1;
        // The sum covers both actions: a preview adds to shown and a print adds to jobs.
        QCOMPARE(previews.shown.size() + f.printed->jobs.size(), reports);
        const bool calculated = answer == int(Answer::Yes);
        // Results are current after the command when Yes calculated them or when they were never
        // stale.
        QCOMPARE(rebound::CheckResults(f.project()) == rebound::ResultsState::Current, calculated || !stale);
        QCOMPARE(f.window().history().UndoCount(), calculated ? 1u : 0u);
        if (calculated) {
            QCOMPARE(f.window().findChild<QAction *>("EditUndo1")->toolTip(), QStringLiteral("撤销 计算构件"));
            f.trigger("EditUndo1");
            // Undoing the calculation brings the edited readings back to stale.
            QCOMPARE(rebound::CheckResults(f.project()), rebound::ResultsState::Stale);
        }
        QCOMPARE(f.prompter.messages, QStringList());
    }

    // Every export's dialog opens beside the project, not in the folder the
    // program was started from, with a name to keep: the preview's 导出PDF
    // and 导出Word, the data exports and the change record's CSV.
    void exportDialogsOpenBesideTheProjectWithTheirNames()
    {
        Fixture f;
        FillThreeZones(f);
        f.project().report_serial = Gbk("JC-7");
        f.window().RefreshAll();
        f.config.report_kind.value = 0;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("工程")));
        // The project is saved into a sub-folder so that folder, and not the start folder, is the
        // expected place for every export dialog.
        const QString prj = f.path(QStringLiteral("工程/甲.prj"));
        f.prompter.save_answers << prj;
        f.trigger("FileSave1");
        QVERIFY(QFile::exists(prj));
        // The folder ends with '/' so the expected paths are built by adding the file name.
        const QString folder = QFileInfo(prj).absolutePath() + u'/';
        // Forgets the save dialog of the project save, so only the export dialogs are recorded.
        f.prompter.save_starts.clear();

        // 导出PDF answered (the file is written there), 导出Word cancelled.
        f.prompter.save_answers << folder + QStringLiteral("JC-7-单元报告.pdf");
        f.prompter.on_dialog = [](QDialog &dialog) {
            auto *preview = qobject_cast<rebound::TReport_Print_Preview *>(&dialog);
            if (!preview)
                return int(QDialog::Accepted);
            preview->show();
            QApplication::processEvents();
            // Exports PDF, then Word, from the same preview.
            preview->Gr_Print_Preview()->ExportPdf();
            preview->Gr_Print_Preview()->ExportWord();
            preview->reject();
            QApplication::processEvents();
            return int(QDialog::Rejected);
        };
        f.trigger("act_print_preview");
        QVERIFY(QFile::exists(folder + QStringLiteral("JC-7-单元报告.pdf")));
        f.trigger("act_export_xlsx");
        f.trigger("act_export_csv");
        f.prompter.on_dialog = [](QDialog &dialog) {
            // The change record dialog's CSV button is clicked only if it has one.
            if (auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btn_export_csv")))
                button->click();
            return int(QDialog::Accepted);
        };
        f.trigger("act_change_record");
        // Five proposals are expected in order: PDF and Word named from the report number, the
        // data exports named from the project file, and the change record named from the report
        // number.
        QCOMPARE(f.prompter.save_starts,
                 (QStringList{folder + QStringLiteral("JC-7-单元报告.pdf"),
                              folder + QStringLiteral("JC-7-单元报告.docx"), folder + QStringLiteral("甲.xlsx"),
                              folder + QStringLiteral("甲.csv"), folder + QStringLiteral("JC-7-修改记录.csv")}));
        QCOMPARE(f.prompter.messages, QStringList());
    }
};

REBOUND_UI_TEST_GROUP(ReportTest);

#include "report_test.moc"
