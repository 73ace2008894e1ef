#pragma once
// The window's icons are SVG files in the program's resources, drawn by the
// report engine's own SVG reader (the same vectors on every platform,
// without Qt's SVG module).

#include <QIcon>
#include <QString>

namespace rebound {

// The icon of the SVG file `path` (a resource such as ":/icons/save.svg"),
// sharp at every size; a null icon when the file does not read.
QIcon SvgIcon(const QString &path);

} // namespace rebound
