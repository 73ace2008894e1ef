#include "ui/widgets/project_panel.h"

#include "core/model/header_fields.h"
#include "core/model/number_text.h"
#include "platform/locale_dates.h"
#include "ui/base/app_texts.h"
#include "ui/base/gbk_text.h"
#include "ui/widgets/date_picker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>
#include <map>

namespace rebound {

namespace {

// The result fields' widths, in the order of the result table.
constexpr int kResultWidths[] = {54, 58, 59, 57, 60};
static_assert(std::size(kResultWidths) == kResultFieldCount);

// The six lines of the panel, by control: five of four label/field pairs,
// then the results in one row.
constexpr const char *kLines[5][4] = {
    {"txt_project_name", "txt_report_serial", "txt_constructor", "dt_construction_date"},
    {"txt_examine_serial", "txt_examine_reason", "txt_examine_basis", "txt_examine_condition"},
    {"txt_agent_unit", "dt_agent_date", "txt_project_address", "txt_design_unit"},
    {"txt_supervision_unit", "txt_monitor", "txt_concrete_producer", "Edit_DesignPower"},
    {"Edit_Yuanliao", "Edit_CeshiBuwei", "Edit_AreaNum", "ComboBox_ProjectClass"},
};
constexpr const char *kLastLine[5] = {"Edit_CequPinjun", "Edit_MinCequ", "txt_Fn", "txt_sfcu", "txt_Cv"};

// The label shown before a control.
QString LabelOf(const char *control)
{
    const char *label = nullptr;
    for (const HeaderField &field : HeaderFields()) {
        if (std::strcmp(field.control, control) == 0)
            label = field.label;
    }
    for (const ResultField &field : ResultFields()) {
        if (std::strcmp(field.control, control) == 0)
            label = field.label;
    }
    if (std::strcmp(control, "Edit_AreaNum") == 0)
        label = kZoneCountLabel;
    if (std::strcmp(control, "ComboBox_ProjectClass") == 0)
        label = kProjectClassLabel;
    return label ? QString::fromUtf8(label) + QStringLiteral("：") : QString();
}

QString Format(double value, int decimals)
{
    return QString::fromStdString(FixedText(value, decimals, Ties::AwayFromZero));
}

} // namespace

ProjectPanel::ProjectPanel(const LocaleDates &dates, QWidget *parent) : QWidget(parent), dates_(dates)
{
    setObjectName(QStringLiteral("ProjectPanel"));
    for (const HeaderField &field : HeaderFields()) {
        if (field.is_date) {
            addDate(field.control, field.member);
        } else {
            // The producer's edit is narrower, to keep its line as wide as the others.
            const bool narrow = field.member == &ReboundFile::concrete_producer;
            addText(field.control, field.member, narrow ? 142 : 168);
        }
    }
    for (std::size_t i = 0; i < kResultFieldCount; ++i) {
        const ResultField &field = ResultFields()[i];
        results_.push_back({&field, addResult(field.control, kResultWidths[i])});
    }
    Edit_AreaNum_ = addResult("Edit_AreaNum", 165);

    ComboBox_ProjectClass_ = new QComboBox(this);
    ComboBox_ProjectClass_->setObjectName(QStringLiteral("ComboBox_ProjectClass"));
    ComboBox_ProjectClass_->addItem(QString::fromUtf8(ProjectClassText(0)));
    ComboBox_ProjectClass_->addItem(QString::fromUtf8(ProjectClassText(1)));
    ComboBox_ProjectClass_->setFixedWidth(168);
    // Only a pick by the user writes the class back; a refresh never does.
    connect(ComboBox_ProjectClass_, &QComboBox::activated, this, &ProjectPanel::projectClassPicked);

    QFont song(SongFamilies().front());
    song.setFamilies(SongFamilies());
    song.setPixelSize(13);
    setFont(song);
    layOut();
}

GbkLineEdit *ProjectPanel::addText(const char *name, TansyString ReboundFile::*member, int width)
{
    auto *edit = new GbkLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(width);
    connect(edit, &GbkLineEdit::refused, this, &ProjectPanel::textRefused);
    connect(edit, &GbkLineEdit::edited, this, [this, edit] { emit fieldEdited(edit->objectName()); });
    texts_.push_back({member, edit});
    return edit;
}

DatePicker *ProjectPanel::addDate(const char *name, TansyString ReboundFile::*member)
{
    auto *picker = new DatePicker(dates_, this);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setFixedWidth(168);
    connect(picker, &DatePicker::datePicked, this, [this, picker] { emit fieldEdited(picker->objectName()); });
    connect(picker, &DatePicker::dateRefused, this, &ProjectPanel::dateRefused);
    date_fields_.push_back({member, picker});
    return picker;
}

QLineEdit *ProjectPanel::addResult(const char *name, int width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFixedWidth(width);
    // Read-only fields take the panel's colour.
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    edit->setPalette(colours);
    return edit;
}

void ProjectPanel::layOut()
{
    std::map<std::string, QWidget *> field_of;
    for (const TextField &field : texts_)
        field_of[field.edit->objectName().toStdString()] = field.edit;
    for (const DateField &field : date_fields_)
        field_of[field.picker->objectName().toStdString()] = field.picker;
    for (const ResultEdit &result : results_)
        field_of[result.edit->objectName().toStdString()] = result.edit;
    for (QWidget *count_or_class : std::initializer_list<QWidget *>{Edit_AreaNum_, ComboBox_ProjectClass_})
        field_of[count_or_class->objectName().toStdString()] = count_or_class;

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(5);
    const auto label = [this](const char *control) {
        auto *text = new QLabel(LabelOf(control), this);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return text;
    };
    for (int line = 0; line < 5; ++line) {
        for (int pair = 0; pair < 4; ++pair) {
            const char *control = kLines[line][pair];
            QLabel *text = label(control);
            text->setBuddy(field_of[control]);
            grid->addWidget(text, line, pair * 2);
            grid->addWidget(field_of[control], line, pair * 2 + 1, Qt::AlignLeft);
        }
    }
    auto *last = new QHBoxLayout;
    last->setSpacing(4);
    for (const char *control : kLastLine) {
        last->addWidget(label(control));
        last->addWidget(field_of[control]);
        last->addSpacing(10);
    }
    results_mark_ = new QLabel(QStringLiteral("需重新计算（F9）"), this);
    results_mark_->setObjectName(QStringLiteral("ResultsMark"));
    results_mark_->setToolTip(QStringLiteral("结果不是当前数据的计算结果，请按F9重新计算"));
    results_mark_->setStyleSheet(QStringLiteral("color: #b22222; font-weight: bold;"));
    results_mark_->hide();
    last->addWidget(results_mark_);
    last->addStretch(1);
    grid->addLayout(last, 5, 0, 1, 8);
    grid->setColumnStretch(8, 1);
    grid->setRowStretch(6, 1);

    // Tab goes line by line, left to right, through the fields a user fills;
    // the results are read-only and take the focus only from a click (to
    // copy them).
    QWidget *previous = nullptr;
    for (const auto &line : kLines) {
        for (const char *control : line) {
            QWidget *field = field_of[control];
            if (const auto *edit = qobject_cast<QLineEdit *>(field); edit && edit->isReadOnly())
                continue;
            if (previous)
                setTabOrder(previous, field);
            previous = field;
        }
    }
}

void ProjectPanel::refresh(const ReboundFile &project)
{
    // Every field is written, whatever an earlier one held: a date text that
    // does not parse shows no date and stops nothing.
    for (const TextField &field : texts_)
        field.edit->showText(DisplayText(project.*field.member));
    for (const DateField &field : date_fields_)
        field.picker->showStoredText(project.*field.member);
    refreshResults(project);
}

void ProjectPanel::refreshResults(const ReboundFile &project)
{
    showResults(project, false);
    Edit_AreaNum_->setText(QString::number(project.ComponentCount()));
    // Any class but 0 is existing masonry, as the calculation treats it; the
    // stored value stays until the user picks an entry.
    ComboBox_ProjectClass_->setCurrentIndex(project.project_class == 0 ? 0 : 1);
}

void ProjectPanel::commit(ReboundFile &project)
{
    for (const TextField &field : texts_)
        project.*field.member = EditedBytes(field.edit->text(), project.*field.member);
    for (const DateField &field : date_fields_) {
        // A date still being typed counts as entered.
        field.picker->finishTyping();
        project.*field.member = field.picker->committedText(project.*field.member);
        field.picker->markCommitted();
    }
}

void ProjectPanel::showResultsState(const ReboundFile &project, ResultsState state)
{
    const bool stale = state == ResultsState::Stale;
    results_mark_->setVisible(stale);
    // The zone count is no result of a calculation: it follows every change
    // (新建测区, an import, a deletion, an undo).
    Edit_AreaNum_->setText(QString::number(project.ComponentCount()));
    if (stale == stale_)
        return;
    stale_ = stale;
    // Only the two results the mark empties: the rest changes with a full
    // refresh, as before.
    showResults(project, true);
}

void ProjectPanel::showResults(const ReboundFile &project, bool unstored_only)
{
    for (const ResultEdit &result : results_) {
        if (unstored_only && result.field->stored)
            continue;
        const bool blank = stale_ && !result.field->stored;
        result.edit->setText(blank ? QString() : Format(project.*result.field->member, result.field->decimals));
    }
}

void ProjectPanel::applyShown(ReboundFile &project) const
{
    for (const TextField &field : texts_)
        project.*field.member = EditedBytes(field.edit->text(), project.*field.member);
    for (const DateField &field : date_fields_)
        project.*field.member = field.picker->committedText(project.*field.member);
}

bool ProjectPanel::hasUncommittedChanges(const ReboundFile &project) const
{
    for (const TextField &field : texts_) {
        if (EditedBytes(field.edit->text(), project.*field.member) != project.*field.member)
            return true;
    }
    for (const DateField &field : date_fields_) {
        if (field.picker->committedText(project.*field.member) != project.*field.member)
            return true;
    }
    return false;
}

} // namespace rebound
