/*
 * Answers two questions about the template model: whether a cell text needs page numbers or the
 * page count, and what size the paper is once orientation is applied.
 */
#include "reports/engine/template_model.h"

#include <algorithm>

namespace rebound::report {

bool DependsOnPage(const TextTemplate &text)
{
    return std::any_of(text.begin(), text.end(), [](const TextPiece &p) {
        return p.kind == TextPiece::Kind::PageNumber || p.kind == TextPiece::Kind::PageCount;
    });
}

QSizeF PaperDef::SizeMm() const
{
    const QSizeF portrait = pageSize.size(QPageSize::Millimeter);
    // Landscape swaps the two sides, so A4 at 210×297 becomes 297×210.
    if (orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

} // namespace rebound::report
