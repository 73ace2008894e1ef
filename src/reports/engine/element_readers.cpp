/*
 * Reads the paper, font-list and picture elements of a report template from an XmlCursor into the
 * template model. Each reader checks attribute names and numeric ranges, reports the first problem
 * through cur.Fail at the cursor's position, and returns false. The paper and font readers consume
 * their element through its end, while the picture reader leaves that to its caller. Pictures are
 * loaded from disk once per absolute path: image_index maps that path to a slot in tpl->images, so
 * every cell naming the same file shares one index.
 */
#include "reports/engine/element_readers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "reports/engine/style_attributes.h"

namespace rebound::report {

bool ReadPaperElement(XmlCursor &cur, PaperDef *out)
{
    // A failed check has already recorded its error in the cursor, so the reader only passes false
    // up.
    if (!cur.CheckAttributes(
            {"size", "width", "height", "orientation", "margin-top", "margin-bottom", "margin-left", "margin-right"})) {
        return false;
    }
    PaperDef &paper = *out;
    const QString size = cur.Attr("size").trimmed();
    static const QHash<QString, QPageSize::PageSizeId> kSizes = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4},         {"A5", QPageSize::A5},      {"B4", QPageSize::B4},
        {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    // Custom size is chosen by size="custom" or by a width with no size at all. For example,
    // <paper width="210" height="297"> counts as custom.
    const bool custom = size == QLatin1String("custom") || (size.isEmpty() && cur.HasAttr("width"));
    if (custom) {
        double w = 0, h = 0;
        if (!cur.HasAttr("width") || !cur.HasAttr("height")) {
            return cur.Fail(cur.Here(), QStringLiteral("自定义纸张要写 width 和 height（毫米）"));
        }
        // Each side must lie within 50..2000 mm; Number reports an out-of-range or unreadable
        // value itself.
        if (!cur.Number("width", 50, 2000, &w) || !cur.Number("height", 50, 2000, &h))
            return false;
        // ExactMatch keeps the given millimetres instead of letting Qt snap them to a nearby
        // standard size.
        paper.pageSize =
            QPageSize(QSizeF(w, h), QPageSize::Millimeter, QStringLiteral("自定义"), QPageSize::ExactMatch);
    } else if (!size.isEmpty()) {
        if (!kSizes.contains(size)) {
            return cur.Fail(cur.Here(),
                            QStringLiteral("未知的纸张“%1”，可用 A3、A4、A5、B4、B5、Letter、Legal、custom").arg(size));
        }
        // A named size cannot be combined with explicit dimensions.
        if (cur.HasAttr("width") || cur.HasAttr("height")) {
            return cur.Fail(cur.Here(), QStringLiteral("width 和 height 只用于 size=\"custom\""));
        }
        // When size is empty and no width is given, paper.pageSize keeps whatever `out` already
        // held.
        paper.pageSize = QPageSize(kSizes.value(size));
    }
    // A missing orientation resets to portrait; it does not keep the previous value.
    const QString orientation = cur.Attr("orientation").trimmed();
    if (orientation == QLatin1String("landscape")) {
        paper.orientation = QPageLayout::Landscape;
    } else if (orientation.isEmpty() || orientation == QLatin1String("portrait")) {
        paper.orientation = QPageLayout::Portrait;
    } else {
        return cur.Fail(cur.Here(), QStringLiteral("orientation 应是 portrait 或 landscape"));
    }
    // m is ordered top, bottom, left, right and starts from the current margins, so margin
    // attributes that are left out keep their old values.
    double m[4] = {paper.marginsMm.top(), paper.marginsMm.bottom(), paper.marginsMm.left(), paper.marginsMm.right()};
    const char *names[4] = {"margin-top", "margin-bottom", "margin-left", "margin-right"};
    for (int i = 0; i < 4; ++i) {
        if (cur.HasAttr(names[i]) && !cur.Number(names[i], 0, 500, &m[i]))
            return false;
    }
    // QMarginsF takes left, top, right, bottom, hence the reordering of m. The margins are stored
    // before the check below, so `out` already holds them if that check fails.
    paper.marginsMm = QMarginsF(m[2], m[0], m[3], m[1]);
    const QSizeF s = paper.SizeMm();
    // At least 20 mm must remain between the margins each way. For example, A4 is 210 mm wide, and
    // margins of 100 and 95 leave 15 mm, which fails.
    if (s.width() - m[2] - m[3] < 20 || s.height() - m[0] - m[1] < 20) {
        return cur.Fail(cur.Here(), QStringLiteral("页边距太大：版心不足 20 毫米"));
    }
    // Consumes the rest of <paper> through its end tag, as the header promises.
    return cur.SkipElement();
}

bool ReadFontsElement(XmlCursor &cur, QList<FontDef> *fonts)
{
    // <fonts> itself accepts no attributes.
    if (!cur.CheckAttributes({}))
        return false;
    cur.Push(QStringLiteral("fonts"));
    const bool children_ok = cur.ForEachChildNamed("font", [&] {
        if (!cur.CheckAttributes({"id", "size", "bold", "italic", "family"}))
            return false;
        FontDef font;
        font.id = cur.Attr("id").trimmed();
        if (font.id.isEmpty())
            return cur.Fail(cur.Here(), QStringLiteral("<font> 要有 id"));
        // Ids are compared against every font already in the list, including fonts appended by an
        // earlier <fonts> element, so an id may appear only once per template.
        for (const FontDef &f : *fonts) {
            if (f.id == font.id)
                return cur.Fail(cur.Here(), QStringLiteral("字体“%1”重复定义").arg(font.id));
        }
        // Each optional attribute overwrites the FontDef default only when present; size must be
        // 4..96 points.
        if (cur.HasAttr("size") && !cur.Number("size", 4, 96, &font.pointSize))
            return false;
        if (cur.HasAttr("bold") && !cur.Boolean("bold", &font.bold))
            return false;
        if (cur.HasAttr("italic") && !cur.Boolean("italic", &font.italic))
            return false;
        // An absent family gives an empty string.
        font.family = cur.Attr("family").trimmed();
        fonts->append(font);
        return cur.SkipElement();
    });
    // On a child's failure the reader returns before Pop, with the error already recorded.
    if (!children_ok)
        return false;
    cur.Pop();
    return true;
}

bool ReadImageElement(XmlCursor &cur, const QString &base_dir, Template *tpl, QHash<QString, int> *image_index,
                      CellDef *cell)
{
    if (!cur.CheckAttributes({"src", "width", "height", "align", "valign"}))
        return false;
    // src is resolved against base_dir below, not against the working directory.
    const QString src = cur.Attr("src").trimmed();
    if (src.isEmpty())
        return cur.Fail(cur.Here(), QStringLiteral("<image> 要有 src（图片文件，相对于模板所在的文件夹）"));
    double w = 0, h = 0;
    // Zero means not given; a given width or height must be 1..500 mm.
    if (cur.HasAttr("width") && !cur.Number("width", 1, 500, &w))
        return false;
    if (cur.HasAttr("height") && !cur.Number("height", 1, 500, &h))
        return false;
    // The cell's alignment, changed for the picture alone.
    if (!ReadStyleAttributes(cur, tpl->fonts, &cell->style, nullptr))
        return false;
    // The key is the absolute path, so "a.png" and "./a.png" share one loaded image.
    const QString path = QDir(base_dir).filePath(src);
    const QString key = QFileInfo(path).absoluteFilePath();
    int index = image_index->value(key, -1);
    // On a cache miss the file is loaded now, and a load failure's reason becomes the cursor's
    // error.
    if (index < 0) {
        QString reason;
        auto image = ReportImage::Load(path, &reason);
        if (!image)
            return cur.Fail(cur.Here(), reason);
        // The new image's index is its position at the end of tpl->images.
        index = static_cast<int>(tpl->images.size());
        tpl->images.append(image);
        image_index->insert(key, index);
    }
    const QSizeF natural = tpl->images[index]->NaturalSizeMm();
    double scale = 1;
    // Both sides given: the picture fits inside the box with its aspect kept. For example, natural
    // 40×20 mm in a 20×20 box gives min(0.5, 1) = 0.5, so 20×10. A width of 80 alone doubles it to
    // 80×40. With neither given, the natural size is used.
    if (w > 0 && h > 0) {
        scale = std::min(w / natural.width(), h / natural.height());
    } else if (w > 0) {
        scale = w / natural.width();
    } else if (h > 0) {
        scale = h / natural.height();
    }
    cell->image = CellImage{index, natural.width() * scale, natural.height() * scale};
    return true;
}

} // namespace rebound::report
