// The SVG pictures of templates and of the window's icons: what is drawn,
// where, and what is refused with its reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "reports/svg/svg_picture.h"

namespace rebound::report {
namespace {

// Wraps body in an svg root with the SVG namespace and the given root attributes (100 by 100 by
// default). A local string takes the reason when the caller passes none, so Parse always gets a
// writable reason pointer.
std::optional<SvgPicture> Parsed(const QString &body,
                                 const QString &root = QStringLiteral(R"s(width="100" height="100")s"),
                                 QString *reason = nullptr)
{
    QString ignored;
    const QString xml = QStringLiteral(R"s(<svg xmlns="http://www.w3.org/2000/svg" %1>%2</svg>)s").arg(root, body);
    return SvgPicture::Parse(xml.toUtf8(), reason ? reason : &ignored);
}

// The picture drawn on white at `size` pixels.
QImage Drawn(const SvgPicture &picture, QSize size = QSize(100, 100))
{
    // The white fill makes any pixel the picture leaves untouched read as white in the colour
    // checks.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.Render(painter, QRectF(QPointF(), QSizeF(size)));
    return image;
}

QRectF Bounds(const SvgPicture &picture)
{
    // Starts as a null rectangle; uniting with it yields the first shape's bounds. Each shape's
    // path is mapped through its own transform before the union.
    QRectF bounds;
    for (const SvgPicture::Shape &shape : picture.Shapes())
        bounds |= shape.transform.map(shape.path).boundingRect();
    return bounds;
}

// Walks both folders recursively; every SVG must parse and yield at least one shape. Requiring
// more than 20 files keeps a wrong folder path, which would find nothing, from passing.
TEST(SvgPicture, EveryShippedPictureAndIconReads)
{
    int seen = 0;
    for (const char *folder : {"src/ui/icons", "report"}) {
        QDirIterator files(QStringLiteral(REBOUND_SOURCE_DIR "/") + QString::fromLatin1(folder), {"*.svg"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QString reason;
            const auto picture = SvgPicture::Parse(file.readAll(), &reason);
            EXPECT_TRUE(picture) << file.fileName().toStdString() << ": " << reason.toStdString();
            if (picture) {
                EXPECT_FALSE(picture->Shapes().empty()) << file.fileName().toStdString();
            }
            ++seen;
        }
    }
    EXPECT_GT(seen, 20);
}

TEST(SvgPicture, SizeComesFromWidthAndHeightElseTheViewBox)
{
    // Units convert at 96 pixels per inch: 20 mm is 20 × 96 / 25.4 ≈ 75.6 and 1 in is 96. Without
    // usable absolute sizes, including percentages, the viewBox width and height give the size,
    // whatever its origin.
    EXPECT_EQ(Parsed("", R"s(width="20mm" height="1in")s")->DefaultSize(), QSizeF(20 * 96 / 25.4, 96));
    EXPECT_EQ(Parsed("", R"s(viewBox="0 0 40 30")s")->DefaultSize(), QSizeF(40, 30));
    EXPECT_EQ(Parsed("", R"s(width="100%" height="100%" viewBox="5 5 40 30")s")->DefaultSize(), QSizeF(40, 30));
}

TEST(SvgPicture, FillsStrokesAndOpacityAsTheFileSays)
{
    const auto picture = Parsed(R"s(<rect width="50" height="100" fill="#00f"/>
        <rect x="50" width="50" height="100" fill="red" opacity="0.5"/>
        <g style="fill: rgb(0, 128, 0)"><rect y="80" width="10" height="10"/></g>)s");
    ASSERT_TRUE(picture);
    const QImage image = Drawn(*picture);
    // The left half is #00f. The right half is red at opacity 0.5 over white, so red stays 255 and
    // green is about 128. The last rectangle takes its green from the style of its enclosing
    // group.
    EXPECT_EQ(image.pixelColor(25, 50), QColor(0, 0, 255));
    const QColor half = image.pixelColor(75, 50); // half red over white
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 128, 2);
    EXPECT_EQ(image.pixelColor(5, 85), QColor(0, 128, 0));
}

TEST(SvgPicture, ViewBoxIsFittedAndCentred)
{
    // A 2:1 picture in a square keeps its shape, centred between bands.
    const auto picture = Parsed(R"s(<rect width="20" height="10" fill="black"/>)s", R"s(viewBox="0 0 20 10")s");
    ASSERT_TRUE(picture);
    const QImage image = Drawn(*picture);
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 90), QColor(Qt::white));
}

TEST(SvgPicture, PathCommandsAndTransformsPlaceTheOutline)
{
    // Each body must produce outline bounds within 0.6 of the expected rectangle.
    const struct {
        const char *body;
        QRectF bounds;
    } cases[] = {
        {R"s(<path d="M10 10h20v30H10z"/>)s", QRectF(10, 10, 20, 30)},
        {R"s(<path d="m10 10 20 0 0 30-20 0z"/>)s", QRectF(10, 10, 20, 30)},
        // Two half circles of radius 10 around (50, 50), flags written close.
        {R"s(<path d="M40 50a10 10 0 1 1 20 0A10 10 0 1 1 40 50"/>)s", QRectF(40, 40, 20, 20)},
        {R"s(<path d="M0 0C0 10 10 10 10 0S20-10 20 0Q25 5 30 0T40 0"/>)s", QRectF(0, -7.5, 40, 15)},
        {R"s(<rect width="10" height="10" transform="translate(30 40) scale(2)"/>)s", QRectF(30, 40, 20, 20)},
        {R"s(<g transform="rotate(90 50 50)"><rect x="50" y="50" width="20" height="10"/></g>)s",
         QRectF(40, 50, 10, 20)},
        {R"s(<polygon points="0,0 10,0 10,10"/><circle cx="50" cy="50" r="5"/>)s", QRectF(0, 0, 55, 55)},
        {R"s(<ellipse cx="50" cy="50" rx="20" ry="5"/><line x1="0" y1="90" x2="1e1" y2="90"/>)s",
         QRectF(0, 45, 70, 45)},
    };
    for (const auto &c : cases) {
        const auto picture = Parsed(QString::fromLatin1(c.body));
        ASSERT_TRUE(picture) << c.body;
        const QRectF bounds = Bounds(*picture);
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.6) << c.body;
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.6) << c.body;
        EXPECT_NEAR(bounds.right(), c.bounds.right(), 0.6) << c.body;
        EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 0.6) << c.body;
    }
}

TEST(SvgPicture, WhatDrawsNothingIsPassedOver)
{
    const auto picture = Parsed(R"s(<title>徽标</title><desc>x</desc><metadata><rdf:RDF xmlns:rdf="r"/></metadata>
        <editor:view xmlns:editor="http://example.org/editor"><editor:x/></editor:view>
        <rect width="10" height="10" display="none"/><rect width="10" height="10" visibility="hidden"/>
        <rect width="0" height="10"/><rect width="10" height="10" fill="none"/>)s");
    ASSERT_TRUE(picture);
    // The title, desc, metadata, the foreign-namespace element, the hidden and display:none
    // rectangles and the zero-width rectangle yield no shape. Only the fill="none" rectangle is
    // kept, with neither fill nor stroke.
    EXPECT_EQ(picture->Shapes().size(), 1u); // only the unfilled rectangle, which draws no ink
    EXPECT_FALSE(picture->Shapes()[0].fill);
    EXPECT_FALSE(picture->Shapes()[0].stroke);
}

TEST(SvgPicture, WhatItCannotDrawIsRefusedByName)
{
    const struct {
        const char *body;
        const char *root;
        const char *names;
    } cases[] = {
        {R"s(<text x="0" y="10">检测</text>)s", R"s(width="10" height="10")s", "<text>"},
        {R"s(<image href="a.png" width="1" height="1"/>)s", R"s(width="10" height="10")s", "<image>"},
        {R"s(<use href="#a"/>)s", R"s(width="10" height="10")s", "<use>"},
        {R"s(<style>rect { fill: red }</style>)s", R"s(width="10" height="10")s", "<style>"},
        {R"s(<rect width="5" height="5" fill="url(#g)"/>)s", R"s(width="10" height="10")s", "渐变"},
        {R"s(<rect width="5" height="5" clip-path="url(#c)"/>)s", R"s(width="10" height="10")s", "剪裁"},
        {R"s(<rect width="-5" height="5"/>)s", R"s(width="10" height="10")s", "为负"},
        {R"s(<path d="10 10 L 20 20"/>)s", R"s(width="10" height="10")s", "命令"},
        {R"s(<path d="M10 10 X 20"/>)s", R"s(width="10" height="10")s", "X"},
        {R"s(<rect width="5" height="5" fill="#12345"/>)s", R"s(width="10" height="10")s", "#12345"},
        {"", "", "没有大小"},
        {"<rect", R"s(width="10" height="10")s", "XML"},
    };
    // Each unsupported feature or malformed input is refused, with a reason containing the given
    // text. The case with an empty root has neither sizes nor a viewBox.
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(Parsed(QString::fromUtf8(c.body), QString::fromUtf8(c.root), &reason)) << c.body;
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.names))) << c.body << " → " << reason.toStdString();
    }
    QString reason;
    // A document whose root is not svg is refused with a reason naming the root element.
    EXPECT_FALSE(SvgPicture::Parse(R"s(<html><svg/></html>)s", &reason));
    EXPECT_TRUE(reason.contains("<html>")) << reason.toStdString();
}

TEST(SvgPicture, DeepNestingIsRefusedNotRecursed)
{
    QString body;
    // 200 nested groups must be refused with a reason about nesting rather than drawn.
    for (int i = 0; i < 200; ++i)
        body += "<g>";
    for (int i = 0; i < 200; ++i)
        body += "</g>";
    QString reason;
    EXPECT_FALSE(Parsed(body, R"s(width="10" height="10")s", &reason));
    EXPECT_TRUE(reason.contains("嵌套")) << reason.toStdString();
}

} // namespace
} // namespace rebound::report
