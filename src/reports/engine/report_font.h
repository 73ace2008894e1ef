#pragma once

#include <QFont>
#include <QStringList>

#include "reports/engine/template_model.h"

namespace rebound::report {

// The families every report font tries after the template's own, in order.
// Their PDF text copies out as the same characters that were printed (页
// stays 页). The last is a Ming face with the symbols the two Hei faces
// draw as blanks.
inline const char *const kReportFamilies[] = {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "AR PL UMing CN"};

// The faces a font of `def` picks from, per character: the template's
// family first when it names one, then the report families.
QStringList ReportFaces(const FontDef &def);

// The font for `def` at a size in layout units, starting at face `face` of
// ReportFaces(def) (the faces after it stay as Qt's own fallback). Always
// built with explicit families so that nothing depends on the system's
// default font; hinting is off so that text measures the same everywhere.
QFont MakeReportFont(const FontDef &def, int pixel_size, int face = 0);

int BasePixelSize(const FontDef &def);

// The first of `faces` whose glyph for `ch` has ink: a font may map a
// character to an empty outline (WenQuanYi Micro Hei does so for ℃), and
// Qt's own fallback only asks whether a glyph exists. Blanks and characters
// no face draws go to face 0. Decisions are cached per face and character.
int InkedFace(const QStringList &faces, char32_t ch);

} // namespace rebound::report
