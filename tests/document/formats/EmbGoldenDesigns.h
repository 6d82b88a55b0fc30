/*
 * Builds the outlines that a set of design files should hold and loads the bytes of those files
 * from the test data directory. GoldenDesigns() pairs a file name with its outline and
 * LoadFixture() takes such a name, so a test can set the parsed or written bytes against the
 * outline. DefaultHead() gives the head they share. The functions build new objects on each call,
 * so a test may change what it gets; only the palette is one constant shared object.
 */
#pragma once

#include "document/formats/EmbFile.h"
#include "model/Outline.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

// The designs of the golden design files in tests/data/emb (see the README there): one
// outline each, in a design whose head is DefaultHead(). The file's needle count and
// bounding rectangle are not given here: they are the document's to compute.
namespace emb_golden {

inline const CColorArray kDefaultPalette{0x646464, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xC8C800,
                                         0x00C8C8, 0xC8C8C8, 0x000000, 0xAA0000, 0x0000AA, 0xAA00AA,
                                         0x00AA00, 0xAAAA00, 0x00AAAA, 0x464646};

inline CPunchPoint P(int x, int y, int attribute)
{
    CPunchPoint p;
    p.Set(x, y, attribute);
    return p;
}

inline CNeedlePoint N(int x, int y, int kind, WORD colour)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = colour;
    return p;
}

// Design text "EMB", the default palette, no machine, hoop home and the start and end
// points at model (0, 0).
inline EmbDesignHead DefaultHead()
{
    EmbDesignHead head;
    head.designText = QStringLiteral("EMB");
    head.palette = kDefaultPalette;
    // These three hold 16384 for model 0, while the outlines below are given in plain model
    // coordinates, negative ones included.
    head.hoopHome = CPoint(16384, 16384);
    head.startPoint = CPoint(16384, 16384);
    head.endPoint = CPoint(16384, 16384);
    return head;
}

struct Golden
{
    // A name relative to the fixture directory, in the form LoadFixture() takes.
    const char* file;
    COutline outline;
};

inline std::vector<Golden> GoldenDesigns()
{
    std::vector<Golden> designs;
    COutline closed;
    closed.m_Kind = COutline::kKindClosed;
    closed.m_PunchPoints = {P(0, 0, PP_START), P(100, 0, PP_LINE), P(100, 100, PP_LINE),
                            P(0, 0, PP_CLOSING_LINE)};
    // The needle points follow the four punch points one to one: a feed to the start, then a
    // stitch to each later corner and back to (0, 0).
    closed.m_NeedlePoints = {N(0, 0, kNeedleFeed, 8), N(100, 0, kNeedleStitch, 8),
                             N(100, 100, kNeedleStitch, 8), N(0, 0, kNeedleStitch, 8)};
    designs.push_back({"closed.emb", closed});

    COutline open;
    open.m_PunchPoints = {P(0, 0, PP_START),       P(100, 0, PP_LINE),       P(150, 50, PP_ARC_MIDDLE),
                          P(100, 100, PP_ARC_END), P(-20000, 0, PP_TANGENT), P(0, 100, PP_CURVE),
                          P(-20000, 0, PP_TANGENT)};
    // Index 5 is the curve point (0, 100). The list ends one entry later with a tangent, so the
    // end index is not simply the last index.
    open.m_EndIndex = 5;
    designs.push_back({"open.emb", open});

    COutline circle;
    circle.m_Kind = COutline::kKindCircle;
    circle.m_Color = 2;
    circle.m_Connection = COutline::kConnectStitch;
    circle.m_StartIndex = circle.m_EndIndex = 1;
    // The second point lies on the circle: its offset (3, 4) gives radius 5, the distance of both
    // needle points from (100, 100).
    circle.m_PunchPoints = {P(100, 100, PP_CIRCLE_CENTRE), P(103, 104, PP_CIRCLE_CENTRE)};
    circle.m_NeedlePoints = {N(105, 100, kNeedleStitch, 2), N(100, 105, kNeedleStitch, 2)};
    designs.push_back({"circle.emb", circle});

    COutline circle3;
    circle3.m_Kind = COutline::kKindCircle3Points;
    circle3.m_PunchPoints = {P(100, 50, PP_CIRCLE_3POINT), P(150, 100, PP_CIRCLE_3POINT),
                             P(100, 150, PP_CIRCLE_3POINT)};
    designs.push_back({"circle3.emb", circle3});

    COutline ellipse;
    ellipse.m_Kind = COutline::kKindEllipse;
    ellipse.m_StartIndex = ellipse.m_EndIndex = 1;
    ellipse.m_Reverse = 1;
    // The centre comes first, then the four axis ends, with half axes of 100 and 50. Start and end
    // index 1 name (100, 0).
    ellipse.m_PunchPoints = {P(0, 0, PP_ELLIPSE), P(100, 0, PP_ELLIPSE), P(0, 50, PP_ELLIPSE),
                             P(-100, 0, PP_ELLIPSE), P(0, -50, PP_ELLIPSE)};
    designs.push_back({"ellipse.emb", ellipse});

    COutline stitches;
    stitches.m_DataType = COutline::kDataStitchOnly;
    stitches.m_Color = 3;
    stitches.m_Connection = COutline::kConnectBaste;
    stitches.m_StitchesEdited = true;
    stitches.m_NeedlePoints = {N(0, 0, kNeedleFeed, 3), N(10, 0, kNeedleStitch, 3),
                               N(20, 0, kNeedleStitch, 3)};
    designs.push_back({"stitchonly.emb", stitches});
    return designs;
}

inline std::vector<std::uint8_t> LoadFixture(const char* name)
{
    QFile file(QStringLiteral(QV_TEST_DATA_DIR "/emb/") + QLatin1String(name));
    // A file that cannot be opened gives an empty vector, just as an empty file does, so a caller
    // should check the size before it indexes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace emb_golden
