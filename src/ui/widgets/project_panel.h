#pragma once
// The project header panel: the inspection's descriptive fields (edited
// here, copied into the project by CommitProjectPanel, which the window does
// at each edit) and the unit's results (read-only), plus the project class,
// which the project takes at once when the user picks it.

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rebound {

class DatePicker;
class GbkLineEdit;
class LocaleDates;
struct ResultField;

class ProjectPanel final : public QWidget {
    Q_OBJECT
public:
    ProjectPanel(const LocaleDates &dates, QWidget *parent = nullptr);

    // Shows every field of the project (RefreshProjectPanel).
    void refresh(const ReboundFile &project);
    // Shows only the unit results, the zone count and the class, leaving
    // typed header text alone.
    void refreshResults(const ReboundFile &project);
    // Copies the editable fields into the project (CommitProjectPanel).
    void commit(ReboundFile &project);
    // Whether commit would change the project.
    bool hasUncommittedChanges(const ReboundFile &project) const;
    // Puts the texts and picked dates shown into `project` as a commit
    // would, but leaves the panel as it is (a date still being typed is not
    // read): for a copy of the project as it would be saved.
    void applyShown(ReboundFile &project) const;
    // Marks the unit results "需重新计算（F9）" while the readings give
    // others. The file keeps no mean and minimum of its last calculation, so
    // those two are left empty then rather than shown from other zones than
    // the stored statistics. The zone count (测区数目) is shown anew.
    void showResultsState(const ReboundFile &project, ResultsState state);

signals:
    void projectClassPicked(int index);
    // The user changed the text or the date of the field named `control`.
    void fieldEdited(const QString &control);
    void textRefused(const QString &character);
    // A typed text that names no real day.
    void dateRefused(const QString &typed);

private:
    // The result fields from `project`; the unstored ones stay empty while
    // the results are marked stale.
    void showResults(const ReboundFile &project, bool unstored_only);
    struct TextField {
        TansyString ReboundFile::*member;
        GbkLineEdit *edit;
    };
    struct DateField {
        TansyString ReboundFile::*member;
        DatePicker *picker;
    };

    struct ResultEdit {
        const ResultField *field;
        QLineEdit *edit;
    };

    GbkLineEdit *addText(const char *name, TansyString ReboundFile::*member, int width = 168);
    DatePicker *addDate(const char *name, TansyString ReboundFile::*member);
    QLineEdit *addResult(const char *name, int width);
    void layOut();

    const LocaleDates &dates_;
    std::vector<TextField> texts_;
    std::vector<DateField> date_fields_;
    std::vector<ResultEdit> results_;
    QLabel *results_mark_ = nullptr;
    bool stale_ = false;
    QLineEdit *Edit_AreaNum_ = nullptr;
    QComboBox *ComboBox_ProjectClass_ = nullptr;
};

} // namespace rebound
