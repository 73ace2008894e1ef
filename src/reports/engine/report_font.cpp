#include "reports/engine/report_font.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "reports/engine/units.h"

namespace rebound::report {

QStringList ReportFaces(const FontDef &def)
{
    QStringList faces;
    if (!def.family.isEmpty())
        faces.append(def.family);
    for (const char *f : kReportFamilies) {
        const QString family = QString::fromLatin1(f);
        if (!faces.contains(family, Qt::CaseInsensitive))
            faces.append(family);
    }
    return faces;
}

QFont MakeReportFont(const FontDef &def, int pixel_size, int face)
{
    QStringList families = ReportFaces(def);
    if (face > 0 && face < families.size())
        families = families.mid(face);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixel_size > 0 ? pixel_size : 1);
    font.setBold(def.bold);
    font.setItalic(def.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

int BasePixelSize(const FontDef &def)
{
    return static_cast<int>(std::lround(PointsToUnits(def.pointSize)));
}

namespace {

// One face as the ink test sees it; empty when the face is not installed
// (a QRawFont of a missing family silently becomes some other face).
class FaceInk {
public:
    explicit FaceInk(const QString &family)
    {
        QFont font(family);
        font.setPixelSize(64);
        font.setStyleStrategy(QFont::NoFontMerging);
        QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0)
            raw_ = raw;
    }

    bool Draws(char32_t ch)
    {
        if (!raw_)
            return false;
        auto it = ink_.constFind(ch);
        if (it != ink_.constEnd())
            return *it;
        bool ink = false;
        const QString text = QString::fromUcs4(&ch, 1);
        const QList<quint32> glyphs = raw_->glyphIndexesForString(text);
        if (glyphs.size() == 1 && glyphs.first() != 0)
            ink = !raw_->pathForGlyph(glyphs.first()).boundingRect().isEmpty();
        ink_.insert(ch, ink);
        return ink;
    }

private:
    std::optional<QRawFont> raw_;
    QHash<char32_t, bool> ink_;
};

// The faces' ink, shared by every report. Emptied when the application
// object goes, while the font database the raw fonts hang on still stands.
struct InkCache {
    QMutex mutex; // layout runs on one thread, but nothing forbids more
    std::map<QString, std::unique_ptr<FaceInk>> faces;
};

InkCache &Ink()
{
    static InkCache cache;
    static const bool cleared = [] {
        qAddPostRoutine([] {
            QMutexLocker lock(&Ink().mutex);
            Ink().faces.clear();
        });
        return true;
    }();
    (void)cleared;
    return cache;
}

} // namespace

int InkedFace(const QStringList &faces, char32_t ch)
{
    // Blanks and controls draw nothing in any face; the first face keeps
    // them so that a run is not broken at every space.
    if (ch < 0x21 || QChar::isSpace(ch) || QChar::category(ch) == QChar::Other_Control ||
        QChar::category(ch) == QChar::Other_Format)
        return 0;
    InkCache &cache = Ink();
    QMutexLocker lock(&cache.mutex);
    for (int i = 0; i < faces.size(); ++i) {
        std::unique_ptr<FaceInk> &ink = cache.faces[faces[i].toLower()];
        if (!ink)
            ink = std::make_unique<FaceInk>(faces[i]);
        if (ink->Draws(ch))
            return i;
    }
    return 0;
}

} // namespace rebound::report
