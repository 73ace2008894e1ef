// The report settings dialog: its lists from the template directories, the
// selection of the configured templates, the switches, OK and what survives
// a restart.

#include "tests/support/gbk.h"
#include "tests/support/qt_files.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/dialogs/report_setting_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace uitest;
using rebound::TReport_Setting_Form;

namespace {

// Expected message for a template directory with no files; the test whose fixture installs nothing
// expects exactly two copies of it and no other message.
const QString kNoTemplates = QStringLiteral("没有发现测区模版文件文件");
// Expected message when the stored template name matches no listed file and the first file in the
// sorted list is taken instead.
const QString kFirstChosen = QStringLiteral("选用默认的第一个模版。");

void Touch(const QString &path)
{
    // QVERIFY returns only from this helper, so a failed write is recorded but the calling test
    // goes on running.
    QVERIFY(rebound::test::WriteFile(path));
}

// The settings file as the program writes it, from UTF-8 lines.
void WriteConfigFile(const QString &base, const QStringList &lines)
{
    // The lines are joined with '\n', a final newline is added, and the UTF-8 text is converted to
    // GBK bytes; {"[系统设置]", "打印页眉=1"} becomes the GBK form of "[系统设置]\n打印页眉=1\n".
    const rebound::TansyString text = rebound::test::Gbk(lines.join(u'\n').toStdString() + "\n");
    // The same file okReportsAFailedWrite reaches through f.path("Setting/Config.ini").
    QVERIFY(rebound::test::WriteFile(base + QStringLiteral("/Setting/Config.ini"), QByteArray::fromStdString(text)));
}

// Item texts in list order, so every QCOMPARE against these lists checks the order as well as the
// names.
QStringList Entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

QString Utf8(const rebound::TansyString &bytes)
{
    // Turns the stored configuration bytes into a QString so they can be compared with
    // QStringLiteral values.
    return rebound::DisplayText(bytes);
}

TReport_Setting_Form &Dialog(Fixture &f)
{
    // The window keeps a single settings dialog; dialogHasItsControls expects the File menu's T1
    // to show this same object.
    return *f.window().settingsDialog();
}

} // namespace

class ReportSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void dialogHasItsControls()
    {
        Fixture f;
        TReport_Setting_Form &d = Dialog(f);
        QCOMPARE(d.windowTitle(), QStringLiteral("报表设置"));
        // The exact fixed size is expected.
        QCOMPARE(d.size(), QSize(478, 263));
        QStringList groups;
        for (const QGroupBox *box : d.findChildren<QGroupBox *>())
            groups << box->title();
        // findChildren lists children in creation order, so these expected lists also fix the
        // order of the group boxes and labels.
        QCOMPARE(groups, (QStringList{"模板设置", "打印设置"}));
        QStringList labels;
        for (const QLabel *label : d.findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{"测区模版：", "单元模版：", "默认模版：", "页    眉：", "页    脚："}));
        // Index 0 is the unit report and 1 the zone reports, matching report_kind 0 and 1 in the
        // print tests.
        QCOMPARE(Entries(d.Default_Print_Template_Cb()), (QStringList{"只打印单元", "只打印测区"}));
        QCOMPARE(d.CheckBox1()->text(), QStringLiteral("打印页眉"));
        QCOMPARE(d.CheckBox2()->text(), QStringLiteral("打印页脚"));
        QCOMPARE(d.sButton2()->text(), QStringLiteral("确   定"));
        // With no editable list, setCurrentText can only select a name that is already listed.
        for (const QComboBox *list : d.findChildren<QComboBox *>())
            QVERIFY(!list->isEditable());
        // The shipped templates are found and kept at start-up; the logo's
        // sub-folder is no template.
        QCOMPARE(Entries(d.Area_Template_Cb()), (QStringList{"带徽标模版", "默认模版"}));
        // The default fixture installs the shipped templates, and "默认模版" is selected in both
        // lists.
        QCOMPARE(d.Area_Template_Cb()->currentText(), QStringLiteral("默认模版"));
        QCOMPARE(d.Component_Template_Cb()->currentText(), QStringLiteral("默认模版"));
        QVERIFY(f.prompter.messages.isEmpty());

        // The File menu item shows it, and nothing fills it again.
        f.trigger("T1");
        // T1 goes through the prompter, so the dialog is recorded there instead of being run.
        QCOMPARE(f.prompter.dialogs.size(), 1);
        QCOMPARE(f.prompter.dialogs.front(), &d);
    }

    void listsAreSortedAndTheConfiguredTemplateSelected()
    {
        // The setup runs on the base directory before start-up; this one uses "Report" with a
        // capital letter, and the names are listed regardless.
        Fixture f([](const QString &base) {
            // ".hidden" is missing from the expected list below, so dot files are not listed.
            for (const char *name : {"b.xml", "C.xml", "A.xml", "模版10", "模版9", ".hidden"})
                Touch(base + QStringLiteral("/Report/测区/") + QString::fromUtf8(name));
            // A sub-folder is created but not listed.
            QDir().mkpath(base + QStringLiteral("/Report/测区/子目录"));
            Touch(base + QStringLiteral("/Report/构件/单元.xml"));
            // 默认模板=1 selects index 1 of the report kind list; 打印页眉=1 and 打印页脚=0 set the two boxes.
            WriteConfigFile(base, {"[系统设置]", "测区打印模版=C.xml", "构件打印模板=单元.xml", "默认模板=1", "页眉=甲",
                                   "页脚=乙", "打印页眉=1", "打印页脚=0"});
        });
        TReport_Setting_Form &d = Dialog(f);
        QVERIFY(f.prompter.messages.isEmpty());
        // Chinese order: Chinese names first, numbers by value, letter case aside.
        QCOMPARE(Entries(d.Area_Template_Cb()), (QStringList{"模版9", "模版10", "A.xml", "b.xml", "C.xml"}));
        // The configured C.xml is selected although it is last in the list.
        QCOMPARE(d.Area_Template_Cb()->currentText(), QStringLiteral("C.xml"));
        QCOMPARE(d.Component_Template_Cb()->currentText(), QStringLiteral("单元.xml"));
        QCOMPARE(d.Default_Print_Template_Cb()->currentIndex(), 1);
        QCOMPARE(d.Page_Header_Txt()->text(), QStringLiteral("甲"));
        QCOMPARE(d.Page_Footer_Txt()->text(), QStringLiteral("乙"));
        QVERIFY(d.CheckBox1()->isChecked());
        QVERIFY(!d.CheckBox2()->isChecked());
        // The "0" read from the file is still held as "0", because the unchecked box changed
        // nothing.
        QCOMPARE(Utf8(f.config.print_footer.value), QStringLiteral("0"));
    }

    void unknownNamesFallBackToTheFirstFile_data()
    {
        // Each row stores a zone template name that matches no file in the directory.
        QTest::addColumn<QString>("stored");
        // The row stores the name of a shipped template that the setup below deletes.
        QTest::newRow("the first start") << "默认模版";
        // The row stores "a.grf", which differs from the file A.grf only in letter case, so no
        // file matches.
        QTest::newRow("letter case counts") << "a.grf";
    }
    void unknownNamesFallBackToTheFirstFile()
    {
        QFETCH(QString, stored);
        Fixture f([&stored](const QString &base) {
            // After the shipped templates are installed, the two shipped zone templates are
            // removed, leaving only A.grf and B.grf.
            InstallShippedTemplates(base);
            Touch(base + QStringLiteral("/report/测区/A.grf"));
            Touch(base + QStringLiteral("/report/测区/B.grf"));
            QVERIFY(QFile::remove(base + QStringLiteral("/report/测区/默认模版")));
            QVERIFY(QFile::remove(base + QStringLiteral("/report/测区/带徽标模版")));
            WriteConfigFile(base, {"[系统设置]", "测区打印模版=" + stored});
        });
        // The fallback is announced once, during start-up.
        QCOMPARE(f.prompter.messages, QStringList{kFirstChosen});
        // A.grf is chosen because it sorts before B.grf.
        QCOMPARE(Dialog(f).Area_Template_Cb()->currentText(), QStringLiteral("A.grf"));
        QCOMPARE(Utf8(f.config.zone_template.value), QStringLiteral("A.grf"));
        // Written back at once.
        rebound::Rebound_Tester_Config reread;
        // A fresh configuration read from the same base directory shows whether the fallback
        // reached the file and not only memory.
        reread.SetBaseDir(f.dir.path().toStdString());
        QVERIFY(reread.ReadConfig());
        QCOMPARE(Utf8(reread.zone_template.value), QStringLiteral("A.grf"));
    }

    void emptyTemplateDirectoriesLeaveNoTemplate()
    {
        // The setup writes nothing, so both template directories are empty and there is no
        // settings file.
        Fixture f([](const QString &) {});
        QCOMPARE(f.prompter.messages, QStringList(2, kNoTemplates));
        QCOMPARE(Dialog(f).Area_Template_Cb()->count(), 0);
        // With nothing to choose, both stored names stay empty strings.
        QVERIFY(f.config.zone_template.value.empty());
        QVERIFY(f.config.unit_template.value.empty());
        // Printing then names the empty template.
        f.prompter.clear();
        f.trigger("act_print");
        // The empty unit template name appears as "[]", the same text as in the "a directory" row
        // of missingTemplateIsNamedAsConfigured.
        QCOMPARE(f.prompter.messages,
                 QStringList{QStringLiteral("构件打印模版[]不存在，请在[报表设置]中选择其他模版。")});
    }

    void switchesChangeTheConfigurationAtOnce()
    {
        Fixture f([](const QString &base) {
            InstallShippedTemplates(base);
            // "打印页脚=" stores an empty footer switch, so the next checks can tell a value that was
            // never written from a stored one.
            WriteConfigFile(base, {"[系统设置]", "打印页眉=1", "打印页脚="});
        });
        TReport_Setting_Form &d = Dialog(f);
        QVERIFY(d.CheckBox1()->isChecked());
        // A box whose state did not change leaves its switch alone.
        QVERIFY(f.config.print_footer.value.empty());
        // A click takes effect at once: the header switch becomes "0" with no OK.
        d.CheckBox1()->click();
        QCOMPARE(Utf8(f.config.print_header.value), QStringLiteral("0"));
        d.CheckBox2()->click();
        QCOMPARE(Utf8(f.config.print_footer.value), QStringLiteral("1"));
        // Closing with the close box stores nothing else.
        d.Page_Header_Txt()->setText(QStringLiteral("不存"));
        // reject() is what the close box does; the header typed above must not be stored.
        d.reject();
        QVERIFY(f.config.page_header.value.empty());
    }

    void okStoresTheChoiceAndItSurvivesARestart()
    {
        Fixture f([](const QString &base) {
            InstallShippedTemplates(base);
            // A second template is added to each directory so the selection below is a real
            // change.
            Touch(base + QStringLiteral("/report/测区/其他模版.xml"));
            Touch(base + QStringLiteral("/report/构件/其他模版.xml"));
        });
        TReport_Setting_Form &d = Dialog(f);
        // setCurrentText works here only because the file was added and listed.
        d.Area_Template_Cb()->setCurrentText(QStringLiteral("其他模版.xml"));
        d.Component_Template_Cb()->setCurrentText(QStringLiteral("其他模版.xml"));
        d.Default_Print_Template_Cb()->setCurrentIndex(1);
        d.Page_Header_Txt()->setText(QStringLiteral("某某检测中心"));
        d.Page_Footer_Txt()->setText(QStringLiteral("地址：学院路1号"));
        // The header box starts unchecked here, so this click leaves it checked and its switch at
        // "1".
        d.CheckBox1()->click();
        // sButton2 is the OK button ("确   定"), pressed with a real mouse click.
        QTest::mouseClick(d.sButton2(), Qt::LeftButton);
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(Utf8(f.config.zone_template.value), QStringLiteral("其他模版.xml"));
        // The stored report kind is the list's current index, 1.
        QCOMPARE(f.config.report_kind.value, 1);

        // A restart reads the choice back and shows it.
        f.windows.reset();
        // The running windows were destroyed just above; this new configuration is read only from
        // the files on disk, as after a restart.
        rebound::Rebound_Tester_Config config;
        config.SetBaseDir(f.dir.path().toStdString());
        // A second set of windows is built on that configuration, so the checks below show what
        // the dialog takes from the file.
        rebound::AppWindows again(f.dates, f.prompter, config);
        again.main.show();
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(again.settings.Area_Template_Cb()->currentText(), QStringLiteral("其他模版.xml"));
        QCOMPARE(again.settings.Component_Template_Cb()->currentText(), QStringLiteral("其他模版.xml"));
        QCOMPARE(again.settings.Default_Print_Template_Cb()->currentIndex(), 1);
        QCOMPARE(again.settings.Page_Header_Txt()->text(), QStringLiteral("某某检测中心"));
        QCOMPARE(again.settings.Page_Footer_Txt()->text(), QStringLiteral("地址：学院路1号"));
        QVERIFY(again.settings.CheckBox1()->isChecked());
        QVERIFY(!again.settings.CheckBox2()->isChecked());
        QCOMPARE(config.report_kind.value, 1);
        QCOMPARE(Utf8(config.print_header.value), QStringLiteral("1"));
    }

    void kindOutsideTheListSelectsNothingAndOkStoresMinusOne()
    {
        Fixture f([](const QString &base) {
            InstallShippedTemplates(base);
            // 5 is outside the two entries (indexes 0 and 1).
            WriteConfigFile(base, {"[系统设置]", "默认模板=5"});
        });
        TReport_Setting_Form &d = Dialog(f);
        // An unknown kind leaves the list with no selection.
        QCOMPARE(d.Default_Print_Template_Cb()->currentIndex(), -1);
        d.sButton2()->click();
        // OK stores the current index unchanged, so -1; zoneReportsComeOnePerZone prints -1 as
        // zone reports.
        QCOMPARE(f.config.report_kind.value, -1);
    }

    void okReportsAFailedWrite()
    {
        Fixture f;
        TReport_Setting_Form &d = Dialog(f);
        // The settings file's place is taken by a directory.
        const QString ini = f.path("Setting/Config.ini");
        // The settings file is removed and a directory with the same path is created, so the write
        // on OK must fail.
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini));
        d.Page_Header_Txt()->setText(QStringLiteral("新页眉"));
        d.sButton2()->click();
        QCOMPARE(f.prompter.messages.size(), 1);
        // The message has to start with the fixed prefix and also name Config.ini.
        QVERIFY2(f.prompter.messages.front().startsWith(QStringLiteral("报表设置没有保存：")) &&
                     f.prompter.messages.front().contains(QStringLiteral("Config.ini")),
                 qPrintable(f.prompter.messages.front()));
        // The choice holds for this run.
        QCOMPARE(Utf8(f.config.page_header.value), QStringLiteral("新页眉"));
        // The dialog closes even though the write failed.
        QVERIFY(!d.isVisible());
    }

    // A template file the office adds while the program runs is listed
    // when the dialog opens next, the chosen templates staying chosen; one
    // removed is gone from the list.
    void templatesAddedWhileRunningAreListedWhenTheDialogOpens()
    {
        Fixture f;
        TReport_Setting_Form &d = Dialog(f);
        // A snapshot of the zone list at start-up, used at the end to check that a removed file
        // disappears.
        const QStringList zones = Entries(d.Area_Template_Cb());
        const QString chosen = d.Component_Template_Cb()->currentText();
        QVERIFY(!zones.contains(QStringLiteral("办公室模版")));
        Touch(f.path(QStringLiteral("report/测区/办公室模版")));
        Touch(f.path(QStringLiteral("report/构件/办公室模版")));
        // Reopening the dialog with T1 lists the directories again.
        f.trigger("T1");
        QVERIFY(Entries(d.Area_Template_Cb()).contains(QStringLiteral("办公室模版")));
        QVERIFY(Entries(d.Component_Template_Cb()).contains(QStringLiteral("办公室模版")));
        // The unit template chosen before the reopen is still selected.
        QCOMPARE(d.Component_Template_Cb()->currentText(), chosen);
        QCOMPARE(f.prompter.messages, QStringList());
        QVERIFY(QFile::remove(f.path(QStringLiteral("report/测区/办公室模版"))));
        f.trigger("T1");
        // With the zone file removed, the zone list is back to the start-up snapshot.
        QCOMPARE(Entries(d.Area_Template_Cb()), zones);
    }
};

REBOUND_UI_TEST_GROUP(ReportSettingsTest);

#include "report_settings_test.moc"
