/*
 * Builds the 报表设置 dialog and moves values between its controls and the report configuration.
 * FillSettingsDialog and ListTemplatesAgain read the template directories and configured values
 * into the controls and take the selected templates back into the configuration; each check box
 * stores its switch as soon as it toggles; 确定 copies the rest into the configuration and writes
 * the file. Template names and page texts are kept in the configuration as GBK bytes, converted on
 * the way in and out.
 */
#include "ui/dialogs/report_setting_form.h"

#include "core/config/report_config.h"
#include "reports/binding/template_paths.h"
#include "ui/base/command_guard.h"
#include "ui/base/gbk_text.h"
#include "ui/base/prompter.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rebound {

namespace {

// A read-only drop-down, at least twelve characters wide, carrying the object name given.
QComboBox *DropDownList(const char *name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    return list;
}

// The name as the configuration stores it (GBK).
TansyString GbkName(const QString &name)
{
    // Only the bytes are kept, not the ok flag; ListTemplates lists only names that convert, and
    // this is used for names taken from those lists.
    return Utf8ToGbk(name.toStdString()).bytes;
}

} // namespace

TReport_Setting_Form::TReport_Setting_Form(Rebound_Tester_Config &config, Prompter &prompter, QWidget *parent)
    : QDialog(parent), config_(config), prompter_(prompter)
{
    setObjectName(QStringLiteral("Report_Setting_Form"));
    setWindowTitle(QStringLiteral("报表设置"));
    // Together with setFixedSize below this keeps the dialog at 478 by 263.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *templates = new QGroupBox(QStringLiteral("模板设置"), this);
    templates->setObjectName(QStringLiteral("sGroupBox1"));
    Area_Template_Cb_ = DropDownList("Area_Template_Cb", templates);
    Component_Template_Cb_ = DropDownList("Component_Template_Cb", templates);
    auto *template_grid = new QGridLayout(templates);
    template_grid->addWidget(new QLabel(QStringLiteral("测区模版："), templates), 0, 0);
    template_grid->addWidget(Area_Template_Cb_, 0, 1);
    template_grid->addWidget(new QLabel(QStringLiteral("单元模版："), templates), 1, 0);
    template_grid->addWidget(Component_Template_Cb_, 1, 1);
    template_grid->setColumnStretch(1, 1);

    auto *printing = new QGroupBox(QStringLiteral("打印设置"), this);
    printing->setObjectName(QStringLiteral("sGroupBox2"));
    Default_Print_Template_Cb_ = DropDownList("Default_Print_Template_Cb", printing);
    // The order matters: report_kind stores the index, 0 for 只打印单元 and 1 for 只打印测区.
    Default_Print_Template_Cb_->addItem(QStringLiteral("只打印单元"));
    Default_Print_Template_Cb_->addItem(QStringLiteral("只打印测区"));
    CheckBox1_ = new QCheckBox(QStringLiteral("打印页眉"), printing);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2_ = new QCheckBox(QStringLiteral("打印页脚"), printing);
    CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
    // These edits emit refused with the character they turn away; the connections below show it to
    // the user.
    Page_Header_Txt_ = new GbkLineEdit(printing);
    Page_Header_Txt_->setObjectName(QStringLiteral("Page_Header_Txt"));
    Page_Footer_Txt_ = new GbkLineEdit(printing);
    Page_Footer_Txt_->setObjectName(QStringLiteral("Page_Footer_Txt"));
    auto *print_grid = new QGridLayout(printing);
    print_grid->addWidget(new QLabel(QStringLiteral("默认模版："), printing), 0, 0);
    print_grid->addWidget(Default_Print_Template_Cb_, 0, 1);
    print_grid->addWidget(new QLabel(QStringLiteral("页    眉："), printing), 1, 0);
    print_grid->addWidget(Page_Header_Txt_, 1, 1);
    print_grid->addWidget(CheckBox1_, 1, 2);
    print_grid->addWidget(new QLabel(QStringLiteral("页    脚："), printing), 2, 0);
    print_grid->addWidget(Page_Footer_Txt_, 2, 1);
    print_grid->addWidget(CheckBox2_, 2, 2);
    print_grid->setColumnStretch(1, 1);

    sButton2_ = new QPushButton(QStringLiteral("确   定"), this);
    sButton2_->setObjectName(QStringLiteral("sButton2"));
    sButton2_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sButton2_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(templates);
    layout->addWidget(printing);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(478, 263);

    // accept() runs only when RunGuarded reports success, so an exception in sButton2Click leaves
    // the dialog open; a failed write only shows a message, and the dialog still closes.
    connect(sButton2_, &QPushButton::clicked, this, [this] {
        if (RunGuarded(prompter_, [this] { sButton2Click(); }))
            accept();
    });
    // A change of a box's state, by the user or by the fill, stores the
    // switch at once; a box whose state does not change leaves it alone.
    connect(CheckBox1_, &QCheckBox::toggled, this, [this] { RunGuarded(prompter_, [this] { CheckBox1Click(); }); });
    connect(CheckBox2_, &QCheckBox::toggled, this, [this] { RunGuarded(prompter_, [this] { CheckBox2Click(); }); });
    for (GbkLineEdit *edit : {Page_Header_Txt_, Page_Footer_Txt_}) {
        connect(edit, &GbkLineEdit::refused, this,
                [this](const QString &character) { prompter_.inform(RefusedCharacterText(character)); });
    }
}

void TReport_Setting_Form::ListTemplates(QComboBox *list, const QString &directory, const QString &configured)
{
    // Plain files only: no directories, no hidden files, no sockets or
    // broken links. A name the configuration (GBK) cannot hold could never
    // be chosen, so it is left out.
    QStringList names;
    // A missing directory gives an empty list here and is handled like an empty directory.
    for (const QString &name : QDir(directory).entryList(QDir::Files)) {
        if (Utf8ToGbk(name.toStdString()).ok)
            names << name;
    }
    // Returning here leaves the list's earlier items and selection as they were; on the first fill
    // that is an empty list, whose current text is empty.
    if (names.isEmpty()) {
        prompter_.inform(QStringLiteral("没有发现测区模版文件文件"));
        return;
    }
    // The file system lists entries in no fixed order: Chinese order
    // (Chinese names by pinyin, then Latin ones ignoring case, numbers by
    // value), code points deciding between names it counts as equal.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    // Names the collator counts equal fall back to QString's code-point comparison, so the sort is
    // a strict weak order with one fixed result.
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    list->clear();
    list->addItems(names);
    list->setCurrentIndex(0);
    // An exact, case-sensitive match: configured Zone.xls against a file named zone.xls misses,
    // and entry 0 is selected with a message.
    const int found = static_cast<int>(names.indexOf(configured));
    if (found >= 0) {
        list->setCurrentIndex(found);
    } else {
        prompter_.inform(QStringLiteral("选用默认的第一个模版。"));
        list->setCurrentIndex(0);
    }
}

void TReport_Setting_Form::ListTemplatesAgain()
{
    // Each report kind has its own template directory under the configuration's base directory.
    const std::string &base = config_.GetBaseDir();
    ListTemplates(Area_Template_Cb_, QString::fromStdString(TemplateDirectory(base, ReportKind::Zone)),
                  DisplayText(config_.zone_template.value));
    ListTemplates(Component_Template_Cb_, QString::fromStdString(TemplateDirectory(base, ReportKind::Unit)),
                  DisplayText(config_.unit_template.value));
    // Stored after listing, so a configured template that no longer exists is replaced by the
    // first listed file, the entry ListTemplates fell back to.
    config_.zone_template.value = GbkName(Area_Template_Cb_->currentText());
    config_.unit_template.value = GbkName(Component_Template_Cb_->currentText());
}

void TReport_Setting_Form::FillSettingsDialog()
{
    ListTemplatesAgain();
    // showText gets the decoded stored bytes; sButton2Click later passes those stored bytes with
    // the edited text to EditedBytes.
    Page_Header_Txt_->showText(DisplayText(config_.page_header.value));
    Page_Footer_Txt_->showText(DisplayText(config_.page_footer.value));
    const std::int32_t kind = config_.report_kind.value;
    // Only 0 and 1 have items: any other stored kind leaves nothing selected (index -1), and 确定
    // then stores -1.
    Default_Print_Template_Cb_->setCurrentIndex(kind == 0 || kind == 1 ? kind : -1);
    // Anything but "1" unchecks the box; an unexpected stored value stays as it is unless this
    // changes the box's state, which then stores "0".
    CheckBox1_->setChecked(config_.print_header.value == "1");
    CheckBox2_->setChecked(config_.print_footer.value == "1");
    // Nobody is told at start-up when this fails; the dialog's OK is.
    (void)config_.WriteConfig();
}

void TReport_Setting_Form::sButton2Click()
{
    // The names came from the filtered lists, so they convert back to GBK.
    config_.zone_template.value = GbkName(Area_Template_Cb_->currentText());
    config_.unit_template.value = GbkName(Component_Template_Cb_->currentText());
    config_.page_header.value = EditedBytes(Page_Header_Txt_->text(), config_.page_header.value);
    config_.page_footer.value = EditedBytes(Page_Footer_Txt_->text(), config_.page_footer.value);
    // Stored as is: 0 units only, 1 zones only, -1 when nothing was selected.
    config_.report_kind.value = Default_Print_Template_Cb_->currentIndex();
    // The choice holds for this run either way; the user learns that it
    // will not survive a restart.
    const IoResult written = config_.WriteConfig();
    // IoResult's truth value decides; its message follows 报表设置没有保存.
    if (!written)
        prompter_.inform(QStringLiteral("报表设置没有保存：%1").arg(QString::fromStdString(written.message)));
}

void TReport_Setting_Form::CheckBox1Click()
{
    // Only the configuration in memory changes; the file is written by 确定 or by
    // FillSettingsDialog.
    config_.print_header.value = CheckBox1_->isChecked() ? "1" : "0";
}

void TReport_Setting_Form::CheckBox2Click()
{
    config_.print_footer.value = CheckBox2_->isChecked() ? "1" : "0";
}

} // namespace rebound
