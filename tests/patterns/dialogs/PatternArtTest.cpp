// The pattern library's artwork against its generators: each list icon and each buttonhole
// page diagram shows the stitches the generator makes. The stitches are drawn here again,
// point by point, by the rule the artwork follows (tools/make-pattern-art.py), and the two
// masks must lie within a pixel of each other; an icon must match its own pattern better
// than any other. The underlay page shows both its diagrams.
#include "patterns/PatternButtonhole.h"
#include "patterns/PatternFactory.h"
#include "patterns/dialogs/PageUnderlay.h"
#include "patterns/dialogs/PatternResources.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/PatternWizard.h"

#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One movement of a generated pattern in millimetres, x right and y down as the editor
// places it, with the speed level in effect (the buttonhole's part: 0 the sides).
struct SArtMove
{
    bool stitch = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int level = -1;
};

std::vector<SArtMove> MovesOf(const CPPattern& pattern)
{
    std::vector<SArtMove> moves;
    const double unit = pattern.Header().unit;
    int level = -1;
    for (const EMBDATA& r : pattern.Records()) {
        if (r.code == kEmbSpeed)
            level = r.value;
        else if (r.code == kEmbStitch || r.code == kEmbFeed)
            moves.push_back(
                {r.code == kEmbStitch, r.x1 * unit, r.y1 * unit, r.x2 * unit, r.y2 * unit, level});
    }
    return moves;
}

struct SArtBounds
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

SArtBounds StitchBounds(const std::vector<SArtMove>& moves)
{
    SArtBounds b;
    for (const SArtMove& m : moves) {
        if (!m.stitch)
            continue;
        b.x0 = std::min({b.x0, m.x1, m.x2});
        b.x1 = std::max({b.x1, m.x1, m.x2});
        b.y0 = std::min({b.y0, m.y1, m.y2});
        b.y1 = std::max({b.y1, m.y1, m.y2});
    }
    return b;
}

// A mask of pixels, row by row.
struct SMask
{
    int w = 0, h = 0;
    std::vector<char> on;
    SMask(int width, int height) : w(width), h(height), on(std::size_t(width * height), 0) {}
    void Set(double x, double y)
    {
        const long ix = std::lround(x);
        const long iy = std::lround(y);
        if (ix >= 0 && ix < w && iy >= 0 && iy < h)
            on[std::size_t(iy * w + ix)] = 1;
    }
    bool At(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h && on[std::size_t(y * w + x)]; }
    bool Near(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy))
                    return true;
        return false;
    }
    int Count() const { return int(std::count(on.begin(), on.end(), 1)); }
};

// Maps a point in millimetres to a pixel, or to nowhere (false).
using ArtMapping = std::function<bool(double x, double y, double& px, double& py)>;

// Draws the moves point by point, a tenth of a pixel apart.
SMask Draw(const std::vector<SArtMove>& moves, int w, int h, double scale, const ArtMapping& map, bool feeds)
{
    SMask mask(w, h);
    for (const SArtMove& m : moves) {
        if (!m.stitch && !feeds)
            continue;
        const int n = int(std::hypot(m.x2 - m.x1, m.y2 - m.y1) * scale * 10) + 1;
        for (int i = 0; i <= n; ++i) {
            double px = 0;
            double py = 0;
            if (map(m.x1 + (m.x2 - m.x1) * i / n, m.y1 + (m.y2 - m.y1) * i / n, px, py))
                mask.Set(px, py);
        }
    }
    return mask;
}

// The bounds as large as they fit into the box (x, y, w, h), centred.
ArtMapping FitInto(const SArtBounds& b, double bx, double by, double bw, double bh, double* scale)
{
    const double w = b.x1 - b.x0;
    const double h = b.y1 - b.y0;
    double s = 1e9;
    if (w > 0)
        s = std::min(s, bw / w);
    if (h > 0)
        s = std::min(s, bh / h);
    *scale = s;
    const double cx = (b.x0 + b.x1) / 2;
    const double cy = (b.y0 + b.y1) / 2;
    const double ox = bx + bw / 2;
    const double oy = by + bh / 2;
    return [=](double x, double y, double& px, double& py) {
        px = ox + (x - cx) * s;
        py = oy + (y - cy) * s;
        return true;
    };
}

// The icon of a pattern: the whole pattern in the 28-pixel square at (2, 2); a buttonhole
// fitted by its width into 22 pixels, its rear end in the top 13 rows of the square and its
// front end in the bottom 13, what lies between left out, unless it fits whole.
SMask IconOf(const std::vector<SArtMove>& moves, bool buttonhole)
{
    const SArtBounds b = StitchBounds(moves);
    double scale = 0;
    ArtMapping map = FitInto(b, 2, 2, 28, 28, &scale);
    if (buttonhole) {
        const double s = 22.0 / (b.x1 - b.x0);
        if ((b.y1 - b.y0) * s > 28.0) {
            scale = s;
            const double ends = 13.0 / s;
            const double cx = (b.x0 + b.x1) / 2;
            map = [=](double x, double y, double& px, double& py) {
                px = 16.0 + (x - cx) * s;
                if (y <= b.y0 + ends)
                    py = 2.0 + (y - b.y0) * s;
                else if (y >= b.y1 - ends)
                    py = 30.0 - (b.y1 - y) * s;
                else
                    return false;
                return true;
            };
        }
    }
    return Draw(moves, 32, 32, scale, map, false);
}

SMask InkOf(const QImage& image, int width, const std::function<bool(QRgb)>& ink)
{
    SMask mask(width, image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            if (ink(image.pixel(x, y)))
                mask.on[std::size_t(y * width + x)] = 1;
    return mask;
}

// Pixels of one mask farther than a pixel from the other, both ways.
int Strays(const SMask& shown, const SMask& drawn)
{
    int strays = 0;
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x) {
            if (shown.At(x, y) && !drawn.Near(x, y))
                ++strays;
            if (drawn.At(x, y) && !shown.Near(x, y))
                ++strays;
        }
    return strays;
}

// Pixels set in one mask and not in the other.
int Differing(const SMask& a, const SMask& b)
{
    int differing = 0;
    for (std::size_t i = 0; i < a.on.size(); ++i)
        differing += a.on[i] != b.on[i];
    return differing;
}

// Icon id of each kind, as the list shows them (kind = text id - 5003).
const std::map<int, int> kIconOfKind = {
    {0, 5036},  {1, 5037},  {2, 5020},  {3, 5014},  {18, 5015}, {6, 5016},  {10, 5017}, {14, 5018},
    {22, 5019}, {19, 5021}, {11, 5022}, {15, 5023}, {23, 5024}, {7, 5025},  {16, 5026}, {8, 5027},
    {12, 5028}, {20, 5029}, {4, 5030},  {17, 5031}, {9, 5032},  {13, 5033}, {21, 5034}, {5, 5035},
};

class PatternArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QLatin1Char('/');
    }

    // The moves of a kind at its defaults, with a change to a buttonhole's block.
    std::vector<SArtMove> Generated(int kind, const std::function<void(stButtonholeParam&)>& change = {})
    {
        CPPatternFactory factory;
        CPPattern* pattern = factory.Create(kind);
        EXPECT_NE(pattern, nullptr);
        if (pattern == nullptr)
            return {};
        pattern->SetFolder(m_folder);
        pattern->SetLimit(12.7);
        pattern->SetDefaults();
        if (change)
            change(static_cast<CPPatternANA*>(pattern)->Parameters());
        EXPECT_TRUE(pattern->Generate()) << kind;
        return MovesOf(*pattern);
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

QImage Artwork(const QString& path)
{
    EnsurePatternResources();
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(PatternArtTest, EachListIconIsItsPatternAndTheTwentyButtonholesDiffer)
{
    std::map<int, SMask> drawn;
    std::map<int, QImage> icons;
    for (const auto& [kind, id] : kIconOfKind) {
        drawn.emplace(kind, IconOf(Generated(kind), kind >= 4));
        icons.emplace(kind, Artwork(QStringLiteral(":/patterns/icons/%1.png").arg(id)));
    }
    for (const auto& [kind, id] : kIconOfKind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << ", icon " << id);
        const QImage& image = icons.at(kind);
        ASSERT_EQ(image.size(), QSize(32, 32));
        const SMask shown = InkOf(image, 32, [](QRgb p) { return qAlpha(p) != 0; });
        EXPECT_GT(shown.Count(), 60);
        EXPECT_LE(Strays(shown, drawn.at(kind)), 6) << "the icon is not the generator's pattern";
        // Pixel for pixel it is nearer its own pattern than any other: a rectangle front
        // tack's rungs and a tack's lengthwise stitches cover the same end.
        const int own = Differing(shown, drawn.at(kind));
        for (const auto& [other, mask] : drawn)
            if (other != kind && (other >= 4) == (kind >= 4)) {
                EXPECT_LT(own, Differing(shown, mask)) << "closer to kind " << other;
            }
        if (kind >= 4)
            for (const auto& [other, otherImage] : icons)
                if (other >= 4 && other != kind) {
                    EXPECT_NE(image, otherImage) << "the same as kind " << other;
                }
    }
}

TEST_F(PatternArtTest, TheButtonholePagesDiagramsShowTheGeneratorsStitches)
{
    // The bartack pages' pictures by kind, the underlay page's two with the underlays they
    // show, the zigzag, extra and tension pages' on the rectangle buttonhole.
    std::vector<std::pair<int, std::vector<SArtMove>>> cases;
    const std::pair<int, int> tacks[] = {{224, 4},  {229, 5},  {212, 6},  {219, 7},  {221, 8},
                                         {226, 9},  {213, 10}, {216, 11}, {222, 12}, {227, 13},
                                         {208, 14}, {217, 15}, {220, 16}, {225, 17}, {211, 18},
                                         {215, 19}, {223, 20}, {228, 21}, {214, 22}, {218, 23}};
    for (const auto& [picture, kind] : tacks)
        cases.emplace_back(picture, Generated(kind));
    for (int picture : {202, 203, 204})
        cases.emplace_back(picture, Generated(4));
    cases.emplace_back(205, Generated(4, [](stButtonholeParam& b) {
                           b.p46 = 1;
                           b.p47 = 1;
                       }));
    cases.emplace_back(206, Generated(4, [](stButtonholeParam& b) {
                           b.p45 = 1;
                           b.p46 = 1;
                           b.p47 = 2;
                           b.p58 = 0.6;
                       }));
    for (int picture : {201, 209, 210})
        cases.emplace_back(picture, Generated(3));
    for (const auto& [picture, moves] : cases) {
        SCOPED_TRACE(testing::Message() << "picture " << picture);
        const QImage image = Artwork(QStringLiteral(":/patterns/pictures/%1.png").arg(picture));
        ASSERT_EQ(image.size(), QSize(128, 128));
        // The pattern takes the 92 x 124 area at (2, 2); the labels stand right of x 96.
        double scale = 0;
        const ArtMapping map = FitInto(StitchBounds(moves), 2, 2, 92, 124, &scale);
        const SMask shown = InkOf(image, 96, [](QRgb p) { return qGray(p) < 128; });
        const SMask stitches = Draw(moves, 96, 128, scale, map, false);
        const SMask everything = Draw(moves, 96, 128, scale, map, true);
        int strays = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 96; ++x) {
                if (shown.At(x, y) && !everything.Near(x, y))
                    ++strays;
                if (stitches.At(x, y) && !shown.Near(x, y))
                    ++strays;
            }
        EXPECT_LE(strays, 8);
        EXPECT_GT(shown.Count(), 150);
    }
}

TEST(PatternArtPages, TheUnderlayPageShowsItsRunsAndItsShapes)
{
    RegisterPatternTexts(kLanguageEnglish, {});
    CPPageUnderlay page;
    // Every picture of the page: the diagram of the runs (49 to 54) and that of the shapes
    // (45, 46, 47 and 58), each loaded.
    std::map<int, QImage> pictures;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (const QVariant id = label->property("bitmapId"); id.isValid())
            pictures.emplace(id.toInt(), label->pixmap().toImage());
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures.contains(205));
    ASSERT_TRUE(pictures.contains(206));
    EXPECT_FALSE(pictures.at(205).isNull());
    EXPECT_FALSE(pictures.at(206).isNull());
    EXPECT_NE(pictures.at(205), pictures.at(206));
    EXPECT_EQ(page.Picture()->property("bitmapId").toInt(), 205);
}
