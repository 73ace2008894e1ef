#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/engine/page_model.h"
#include "reports/engine/template_model.h"

// Breaks a cell's text into lines for a given width, by the cell's fit rule.
namespace rebound::report {

struct TextLayoutRun {
    int start = 0;
    int length = 0;
    int face = 0;
};

struct TextBlock {
    QList<TextLine> lines; // baselines relative to the block's top-left, x aligned in the width
    double height = 0;
    int pixelSize = 0;
    bool clip = false;
};

class TextMeasurer {
public:
    explicit TextMeasurer(const QList<FontDef> &fonts);

    // wrap: lines break at the width, the block grows downwards.
    // shrink: one line per text line, the font made smaller until it fits;
    //   at the smallest size it wraps rather than lose text.
    // clip: one line per text line at the full size, cut at the cell edge.
    TextBlock Layout(const QString &text, int font, double width, Fit fit, HAlign align);

    // Height of one line of `font` at its size.
    double LineHeight(int font);

    static constexpr int kMinShrinkPixelSize = 100; // 5 pt

private:
    const QFont &Font(int font, int pixel_size, int face = 0);
    const QStringList &Faces(int font);
    // The text cut into stretches by the face that draws each character.
    QList<TextLayoutRun> FaceRuns(const QString &text, int font);
    TextBlock Lines(const QString &text, int font, int pixel_size, double width, bool wrap);
    double NaturalWidth(const QString &text, int font, int pixel_size);

    QList<FontDef> fonts_;
    QHash<quint64, QFont> cache_;
    QHash<int, QStringList> faces_;
    QHash<quint64, int> face_of_; // (font, character) -> face
};

} // namespace rebound::report
