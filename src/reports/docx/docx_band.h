#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "reports/docx/xml_writer.h"
#include "reports/engine/template_model.h"

// The bands of a report template as WordprocessingML tables: the same cells,
// texts and values as the laid-out pages, with the page breaks left to the
// word processor.
namespace rebound::report::docx {

// The pictures of the whole document, each stored once under word/media/.
class MediaStore {
public:
    // The name under word/ ("media/image1.png") of `image` for a box of
    // `size_mm`: a raster picture as lossless PNG at its own pixels, a vector
    // one drawn at 300 dpi.
    QString Add(const std::shared_ptr<const ReportImage> &image, QSizeF size_mm);
    const QList<QPair<QString, QByteArray>> &Files() const { return files_; }

private:
    QList<QPair<QString, QByteArray>> files_;
    QList<QPair<QString, QString>> names_; // what was drawn → its name
    // Kept so that a picture's address, in the keys above, stays its own
    // after the reports that showed it are gone.
    QList<std::shared_ptr<const ReportImage>> drawn_;
};

// One XML part of the package and the pictures it refers to.
struct Part {
    XmlWriter xml;
    QStringList images; // targets under word/; the relationship of images[i] is "rImg<i+1>"
    QString ImageRelationship(const QString &target);
};

// What the bands of one report share while they are written.
struct BandContext {
    const Template &tpl;
    MediaStore &media;
    int &drawings;          // the last picture id given; unique in the document
    const char *page_count; // the field for {#pages}: NUMPAGES, or SECTIONPAGES for one report among several
    // The page count the program's own layout gives this report: the value
    // the count field stores, which a suite that does not update fields on
    // opening shows as it is.
    QString pages;
};

// Rows of a table: a grid with its fields filled from `values` (null: all empty).
struct RowGroup {
    enum class Role { Plain, ColumnHeader, Record };
    const GridDef *grid = nullptr;
    const QStringList *values = nullptr;
    Role role = Role::Plain;
};

// The rows as one table: fixed column widths from the template, each
// cell's own borders, shading, padding and alignment, spans as merged
// cells. Column header rows repeat on every page; a record's rows keep
// together. Rows the template hides when empty are left out; nothing is
// written when no row is left.
void WriteTable(Part &part, BandContext &context, const QList<RowGroup> &groups);

// A paragraph `height_mm` high (at least one twip) that also keeps two tables
// apart; `section` writes section properties into it when given.
void WriteSpacer(XmlWriter &xml, double height_mm, const std::function<void()> &section = {});

// Twips (what Word measures pages in, and the engine's layout unit) for millimetres.
long long Twips(double mm);

} // namespace rebound::report::docx
