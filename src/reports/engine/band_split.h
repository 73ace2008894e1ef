#pragma once

#include "reports/engine/grid_layout.h"

// Cutting a laid-out band that does not fit on a page: between rows where it
// can, otherwise between lines of text, never through a line or a picture.
namespace rebound::report {

// The lowest place in (0, limit] where `band` can be cut without cutting a
// line of text or a picture; 0 when there is none.
double SafeCut(const BandBlock &band, double limit);

// Splits `band` at `y`: `top` keeps what lies above, `rest` what lies below,
// moved up to start at 0. A cell cut in two is closed by a line at the cut
// and opened again on the rest when it has borders; its text lines go to the
// piece they stand in (a line across the cut, only when forced, to the top);
// a text that fits in each piece whole (a row's label) stands in both.
void SplitBand(const BandBlock &band, double y, BandBlock *top, BandBlock *rest);

} // namespace rebound::report
