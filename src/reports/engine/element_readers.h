#pragma once

#include <QHash>
#include <QString>

#include "reports/engine/template_model.h"
#include "reports/engine/xml_cursor.h"

// Readers of single template elements, for template_reader. Each reads the
// element the cursor stands on (its attributes; the caller skips its end)
// and records the first error in the cursor.
namespace rebound::report {

// <paper size orientation width height margin-*>: the paper and margins.
// Reads to the end of the element.
bool ReadPaperElement(XmlCursor &cur, PaperDef *out);

// <fonts> with its <font id size bold italic family> children, appended to
// `fonts`. Reads to the end of the element.
bool ReadFontsElement(XmlCursor &cur, QList<FontDef> *fonts);

// <image src width height align valign>: the picture file is read now, its
// path taken from `base_dir` (the template's folder), once per file
// (`image_index`: absolute path -> index into tpl->images); the box is
// resolved to the size drawn, aspect kept, and the alignment set for the cell.
bool ReadImageElement(XmlCursor &cur, const QString &base_dir, Template *tpl, QHash<QString, int> *image_index,
                      CellDef *cell);

} // namespace rebound::report
