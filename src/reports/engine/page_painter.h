#pragma once

#include <QPainter>
#include <QRectF>

#include "reports/engine/page_model.h"

namespace rebound::report {

// Draws page `page_index` of `doc` so that the whole sheet of paper fills
// `target` (painter coordinates). The one routine behind the viewer, the
// printer and PDF. The paper itself is not filled.
void paintPage(QPainter &painter, const Document &doc, int page_index, const QRectF &target);
// The same for a page handed out alone (LayoutPages): `doc` gives the
// paper, fonts and pictures.
void paintPage(QPainter &painter, const Document &doc, const Page &page, const QRectF &target);

} // namespace rebound::report
