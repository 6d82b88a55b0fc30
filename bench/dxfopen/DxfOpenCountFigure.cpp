#include "document/DocumentFiles.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// What the design budget costs an open, on the drawings of the DXF speed check
// (bench/dxf_vs_ezdxf.py's mix at 10,000, 50,000 and 200,000 entities): the generation
// of the drawing's outlines within the budget against the same with no budget (the
// budget's own cost); the open against the open less the grouping pass it makes first
// for a drawing of more shapes than a design holds outlines; and the layer choice's count
// of the whole drawing (each layer's mark, made as the open makes it, of the shapes the
// choice has read for its previews) with the open against the open alone. Medians of the
// pairs' ratios taken in turns, in wall time (the outlines are made on the usable
// processors). The drawing of 200,000 entities is more outlines than a design holds: its
// open is refused by its grouping alone. Run: qv_dxf_open_count_figure [turns [drawing]]
// (with a drawing: one open of its layer "0", timed).

namespace {

// The outlines are made on the usable processors: the figures are wall times.
double WallMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray Num(double v)
{
    return QByteArray::number(v, 'g', 12);
}

// The speed check's drawing: mostly lines, then circles, short polylines with a bulge,
// arcs and ellipses, on eight layers.
QByteArray Drawing(int entities)
{
    QByteArray text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 250) * 1.7, y = (i / 250) * 1.3;
        const QByteArray layer = "8\nL" + QByteArray::number(i % 8) + "\n";
        const int kind = i % 10;
        if (kind < 4) {
            text += "0\nLINE\n" + layer + "10\n" + Num(x) + "\n20\n" + Num(y) + "\n11\n" + Num(x + 1.2) +
                    "\n21\n" + Num(y + 0.7 - 0.3 * kind) + "\n";
        } else if (kind < 6) {
            text += "0\nCIRCLE\n" + layer + "10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n0.5\n";
        } else if (kind < 8) {
            text += "0\nLWPOLYLINE\n" + layer + "90\n4\n70\n" + QByteArray(kind == 7 ? "1" : "0") + "\n";
            const double v[][3] = {
                {x, y, 0.4}, {x + 0.6, y + 0.2, 0}, {x + 1.0, y + 0.9, 0}, {x + 0.3, y + 1.1, 0}};
            for (const auto& p : v) {
                text += "10\n" + Num(p[0]) + "\n20\n" + Num(p[1]) + "\n";
                if (p[2] != 0.0)
                    text += "42\n" + Num(p[2]) + "\n";
            }
        } else if (kind == 8) {
            text += "0\nARC\n" + layer + "10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n0.6\n50\n15\n51\n200\n";
        } else {
            text += "0\nELLIPSE\n" + layer + "10\n" + Num(x) + "\n20\n" + Num(y) +
                    "\n11\n0.8\n21\n0.2\n40\n0.5\n41\n0\n42\n6.283185\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

QStringList AllLayers()
{
    QStringList layers;
    for (int i = 0; i < 8; ++i)
        layers << QStringLiteral("L%1").arg(i);
    return layers;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    CMessageBoxRecorder boxes;
    if (argc > 2) {
        // One open of the drawing named, with its layer "0": its time and what it gave.
        const double start = WallMilliseconds();
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        CQV518KDoc doc;
        const short status = doc.ReadDxfFile(QString::fromLocal8Bit(argv[2]));
        const CDesignCount made = CQV518KDoc::CountOutlines(doc.m_Outlines);
        std::printf("status %d, %zu outlines, %zu needle points, %.0f ms\n", status, made.outlines,
                    made.needlePoints, WallMilliseconds() - start);
        return 0;
    }
    for (const int entities : {10000, 50000, 200000}) {
        const QString path = dir.filePath(QStringLiteral("bench%1.dxf").arg(entities));
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(Drawing(entities));
        }
        CDesignCount made;
        double scale = 0.0;
        const auto open = [&] {
            GetAppServices().m_DxfLayers = AllLayers();
            GetAppServices().m_DxfUnit = 0;
            CQV518KDoc doc;
            doc.ReadDxfFile(path);
            made = CQV518KDoc::CountOutlines(doc.m_Outlines);
            scale = doc.m_Scale;
        };
        open();
        // The layer choice reads the drawing for its previews anyway: only its count of
        // the shapes read is timed.
        CShapeList read;
        {
            double unit = scale * 0.5;
            CDXF::ReadShapes(path, AllLayers(), {}, true, false, &unit, read);
        }
        const auto count = [&] { return CountDrawingDesign(read, scale, 0.0, 0.0); };
        // The drawing's outlines, to be generated with and without the budget.
        std::vector<COutline> outlines;
        {
            double unit = scale * 0.5;
            CShapeList shapes;
            CDXF::ReadShapes(path, AllLayers(), {}, true, false, &unit, shapes);
            ForEachDxfPunchGroup(
                shapes, scale,
                [&](CDxfPunchGroup&& group) {
                    outlines.push_back(MakeDxfOutline(group.points, 1, 0.0, 0.0, scale, nullptr, false));
                    return true;
                },
                nullptr);
        }
        const auto generate = [&](std::size_t budget) {
            std::size_t left = budget;
            for (COutline& o : outlines) {
                o.GenerateStitches(0.0, 0.0, scale, left);
                if (budget != COutline::kNoBudget)
                    left -= o.m_NeedlePoints.size();
            }
        };
        // What an open with more shapes than a design holds outlines adds: its outlines
        // grouped once without stitches.
        const auto group = [&] {
            std::size_t outlines = 0;
            bool cut = false;
            ForEachDxfPunchGroup(
                read, scale, [&](CDxfPunchGroup&&) { return ++outlines <= kMaxDesignOutlines; }, &cut);
            return outlines;
        };
        std::vector<double> budgetRatios, countRatios, groupRatios;
        for (int t = 0; t < turns; ++t) {
            double start = WallMilliseconds();
            generate(COutline::kNoBudget);
            const double unlimited = WallMilliseconds() - start;
            start = WallMilliseconds();
            generate(kMaxDesignNeedlePoints);
            const double limited = WallMilliseconds() - start;
            budgetRatios.push_back(limited / unlimited);
            start = WallMilliseconds();
            open();
            const double plain = WallMilliseconds() - start;
            start = WallMilliseconds();
            const CDesignCount counted = count();
            open();
            const double counted_open = WallMilliseconds() - start;
            countRatios.push_back(counted_open / plain);
            start = WallMilliseconds();
            group();
            const double grouped = WallMilliseconds() - start;
            // The open less its grouping pass, against the open.
            groupRatios.push_back(read.size() > kMaxDesignOutlines ? plain / (plain - grouped) : 1.0);
            if (counted.needlePoints != made.needlePoints)
                std::printf("  count %zu against %zu made\n", counted.needlePoints, made.needlePoints);
            if (t == 0)
                std::printf(
                    "%d entities: %zu outlines, %zu needle points; open %.0f ms, count + open %.0f ms, "
                    "generation %.0f ms unlimited, %.0f ms within the budget\n",
                    entities, made.outlines, made.needlePoints, plain, counted_open, unlimited, limited);
        }
        std::printf(
            "%d entities (%zu shapes): generation within the budget / without: %.3f; open / open "
            "without its count of outlines: %.3f; layer choice's count + open / open: %.3f (medians of %d "
            "turns)\n",
            entities, read.size(), Median(budgetRatios), Median(groupRatios), Median(countRatios), turns);
    }
    return 0;
}
