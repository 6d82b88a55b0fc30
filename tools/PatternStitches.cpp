// qv_patternstitches: runs the pattern library's real generators and prints what they make,
// for tools/make-pattern-art.py, which draws the list icons and the page pictures from it.
//
//   qv_patternstitches <work folder>
//
// The folder takes the buttonholes' and the series bartack's work files (and "V355N.CUT");
// it must exist. Standard output gets one block per sample:
//
//   sample <name> <unit in mm>
//   <code> <flagA> <value> <x1> <y1> <x2> <y2>     one line per record, in order
//
// Samples: "kind<k>" for each of the 24 kinds at its defaults (the list icons), and the
// variants the page pictures show: "bartack<q>" and "halfmoon<q>" at q quarter turns,
// "eyelet<f>" with the start feed on (0) and off (1), "underlay-runs" (a saw-shaped and a
// rectangle-shape underlay, the feed, offset, start and bartack values) and
// "underlay-shapes" (the close-shape, saw-shaped and rectangle-shape underlays with a
// zigzag width). A sample that does not generate ends the run with status 1.
#include "patterns/PatternBartack.h"
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternEyelet.h"
#include "patterns/PatternFactory.h"
#include "patterns/PatternHalfMoon.h"

#include <QCoreApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

bool PrintSample(QTextStream& out, const QString& name, CPPattern& pattern)
{
    if (!pattern.Generate() || pattern.Records().empty()) {
        std::fprintf(stderr, "qv_patternstitches: %s does not generate\n", qPrintable(name));
        return false;
    }
    out << "sample " << name << ' ' << QString::number(pattern.Header().unit, 'g', 17) << '\n';
    for (const EMBDATA& r : pattern.Records())
        out << r.code << ' ' << r.flagA << ' ' << r.value << ' ' << r.x1 << ' ' << r.y1 << ' ' << r.x2 << ' '
            << r.y2 << '\n';
    return true;
}

// The pattern of a kind at its defaults, with one change to its parameter block.
template <typename Pattern, typename Block>
bool PrintVariant(QTextStream& out, const QString& folder, const QString& name, int kind,
                  const std::function<void(Block&)>& change)
{
    CPPatternFactory factory;
    auto* pattern = dynamic_cast<Pattern*>(factory.Create(kind));
    if (pattern == nullptr)
        return false;
    pattern->SetFolder(folder);
    pattern->SetLimit(12.7);
    pattern->SetDefaults();
    change(pattern->Parameters());
    return PrintSample(out, name, *pattern);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_patternstitches <work folder>\n");
        return 2;
    }
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QTextStream out(stdout);
    bool ok = true;
    for (int kind = 0; kind <= 23; ++kind) {
        CPPatternFactory factory;
        CPPattern* pattern = factory.Create(kind);
        if (pattern == nullptr)
            return 1;
        pattern->SetFolder(folder);
        // The editor's default longest stitch, so no stitch of the defaults becomes a feed.
        pattern->SetLimit(12.7);
        pattern->SetDefaults();
        ok = ok && PrintSample(out, QStringLiteral("kind%1").arg(kind), *pattern);
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const auto turn = [quarter](auto& block) { block.rotation = static_cast<std::uint16_t>(quarter); };
        ok = ok && PrintVariant<CPPatternBARTACK, BartackParameters>(
                       out, folder, QStringLiteral("bartack%1").arg(quarter), 0, turn);
        ok = ok && PrintVariant<CPPatternHALFMOON, HalfMoonParameters>(
                       out, folder, QStringLiteral("halfmoon%1").arg(quarter), 2, turn);
    }
    for (std::uint16_t feed : {0, 1})
        ok = ok && PrintVariant<CPPatternEYELET, EyeletParameters>(out, folder,
                                                                   QStringLiteral("eyelet%1").arg(feed), 1,
                                                                   [feed](auto& b) { b.startFeed = feed; });
    // The underlay page's pictures on the rectangle buttonhole.
    ok = ok && PrintVariant<CPPatternANA, stButtonholeParam>(out, folder, QStringLiteral("underlay-runs"), 4,
                                                             [](stButtonholeParam& b) {
                                                                 b.p46 = 1;
                                                                 b.p47 = 1;
                                                             });
    ok = ok && PrintVariant<CPPatternANA, stButtonholeParam>(out, folder, QStringLiteral("underlay-shapes"),
                                                             4, [](stButtonholeParam& b) {
                                                                 b.p45 = 1;
                                                                 b.p46 = 1;
                                                                 b.p47 = 2;
                                                                 b.p58 = 0.6;
                                                             });
    out.flush();
    return ok ? 0 : 1;
}
