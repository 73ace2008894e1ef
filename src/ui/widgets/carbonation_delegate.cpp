/*
 * Gives the position grid's carbonation column a drop-down editor and leaves every other column to
 * the default editors. The drop-down's entries come from CarbonationEntries, so the chosen index
 * is the code that is stored. A pick sets a flag on the combo and commits at once. setModelData
 * writes only when that flag is set, so a commit without a pick, such as one made when the editor
 * closes, keeps the stored code.
 */
#include "ui/widgets/carbonation_delegate.h"

#include "ui/models/position_grid_model.h"

#include <QComboBox>

#include <algorithm>

namespace rebound {

namespace {
// A dynamic property on the combo: it is set by a pick and cleared once the pick is written.
constexpr const char *kPicked = "picked";
}

QWidget *CarbonationDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (index.column() != PositionGridModel::kCarbonationColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbDepth_Selected"));
    combo->addItems(CarbonationEntries());
    combo->setEditable(false);
    // Only a pick stores a code: a code above 7 read from a file shows as
    // ">3.0" and stays as it is until the user picks an entry.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        combo->setProperty(kPicked, true);
        // commitData is a non-const signal and createEditor is const, hence the cast. The emit
        // runs setModelData straight away.
        emit const_cast<CarbonationDelegate *>(this)->commitData(combo);
    });
    return combo;
}

void CarbonationDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int code = index.data(PositionGridModel::kCodeRole).toInt();
        // Codes beyond the list are shown on the last entry; a stored 9 shows at index 7 but is
        // not written back unless picked.
        combo->setCurrentIndex(std::min(code, combo->count() - 1));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CarbonationDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Only a flagged pick reaches the model, and the flag is cleared first so a later commit
        // without a new pick writes nothing.
        if (combo->property(kPicked).toBool()) {
            combo->setProperty(kPicked, false);
            model->setData(index, combo->currentIndex(), Qt::EditRole);
        }
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void CarbonationDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    if (qobject_cast<QComboBox *>(editor)) {
        // The combo reaches one pixel left of the cell and two pixels right of it.
        editor->setGeometry(option.rect.adjusted(-1, 0, 2, 0));
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

} // namespace rebound
