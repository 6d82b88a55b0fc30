#include "document/DocumentTestSupport.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "document/formats/EmbGoldenDesigns.h"
#include "model/Hoop.h"
#include "model/MachineFiles.h"
#include "model/MachineTable.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>

namespace {

CPunchPoint P(int x, int y, int attribute)
{
    CPunchPoint p;
    p.Set(x, y, attribute);
    return p;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A design with an outline of each kind, generated stitches, codes and head values.
void FillDesign(CQV518KDoc& doc)
{
    COutline closed;
    closed.m_Kind = COutline::kKindClosed;
    // The closing record holds point 0's position, as the reader gives it back.
    closed.m_PunchPoints = {P(1000, 1000, PP_START), P(3000, 1000, PP_LINE), P(3000, 3000, PP_LINE),
                            P(1000, 1000, PP_CLOSING_LINE)};
    closed.m_Color = 3;
    closed.m_Property.m_RunningPitch = 25;
    closed.m_Property.m_StartTackMethod = 1;
    closed.m_Property.m_Division = 1;
    closed.m_Property.m_ZigzagShape = 3;
    ASSERT_GE(closed.GenerateStitches(12.7, 0.05, 0.025), 0);
    ASSERT_GT(closed.m_NeedlePoints.size(), 4u);
    closed.m_NeedlePoints[2].m_Speed = 1u << 3;
    closed.m_NeedlePoints[2].m_CodeFlags = kCodeBaste | kCodeTack;
    closed.m_NeedlePoints.back().m_CodeFlags |= kCodeTrim;
    doc.AddOutline(closed, true);

    COutline open;
    open.m_PunchPoints = {P(-2000, 0, PP_START),   P(0, 0, PP_LINE),         P(500, 500, PP_ARC_MIDDLE),
                          P(0, 1000, PP_ARC_END),  P(-20000, 0, PP_TANGENT), P(-2000, 1000, PP_CURVE),
                          P(-20000, 0, PP_TANGENT)};
    open.m_EndIndex = 5;
    open.m_Connection = COutline::kConnectStitch;
    open.m_StitchesEdited = true;
    ASSERT_GE(open.GenerateStitches(12.7, 0.05, 0.025), 0);
    open.m_StitchesEdited = true;
    doc.AddOutline(open, true);

    COutline circle;
    circle.m_Kind = COutline::kKindCircle;
    circle.m_StartIndex = circle.m_EndIndex = 1;
    circle.m_PunchPoints = {P(5000, 5000, PP_CIRCLE_CENTRE), P(5600, 5800, PP_CIRCLE_CENTRE)};
    circle.m_Connection = COutline::kConnectBaste;
    ASSERT_GE(circle.GenerateStitches(12.7, 0.05, 0.025), 0);
    doc.AddOutline(circle, true);

    COutline ellipse;
    ellipse.CreateEllipse(18000, 18000, 400, 200, 0.0);
    ellipse.m_Reverse = 1;
    ellipse.m_Connection = COutline::kConnectRunning;
    ASSERT_GE(ellipse.GenerateStitches(12.7, 0.05, 0.025), 0);
    doc.AddOutline(ellipse, true);

    doc.AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {200, 50}}, 5), true);

    doc.m_DesignText = QStringLiteral("Round trip");
    doc.m_Palette[4] = 0x4080C0;
    doc.m_Scale = 0.05;
    doc.m_ViewZoom = 1.5;
    doc.m_ViewOrigin = CPoint(1200, 3400);
    doc.m_EndCode = 120;
    doc.m_ImageRect = {100, 200, 300, 400};
    doc.m_StartPoint = CPoint(16000, 16100);
    doc.m_EndPoint = CPoint(17000, 17100);
}

} // namespace

TEST(EmbFileDocument, EveryFieldTheReaderFillsRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("design.emb");
    CQV518KDoc doc;
    FillDesign(doc);
    ASSERT_EQ(doc.WriteEmbFile(path), 0);

    CQV518KDoc read;
    ASSERT_EQ(read.ReadEmbFile(path), 0);
    ASSERT_EQ(read.m_Outlines.size(), doc.m_Outlines.size());
    for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i)
        EXPECT_TRUE(SameOutline(*doc.m_Outlines[i], *read.m_Outlines[i])) << "outline " << i;
    EXPECT_EQ(read.m_DesignText, doc.m_DesignText);
    EXPECT_EQ(read.m_Palette[4], 0x4182C3u); // six bits per component, widened again
    EXPECT_EQ(read.m_Palette[8], 0u);
    EXPECT_EQ(read.m_Scale, 0.05);
    EXPECT_EQ(read.m_ViewZoom, 1.5);
    EXPECT_EQ(read.m_ViewOrigin, doc.m_ViewOrigin);
    EXPECT_EQ(read.m_EndCode, 120);
    EXPECT_EQ(read.m_ImageRect, doc.m_ImageRect);
    EXPECT_EQ(read.m_StartPoint, doc.m_StartPoint);
    EXPECT_EQ(read.m_EndPoint, doc.m_EndPoint);
    EXPECT_FALSE(read.IsModified());
    EXPECT_FALSE(read.m_MachineSelecter.IsMachineSelected());
}

// The golden files byte for byte: each design's outline through the writer, with the
// needle count and bounding rectangle the document computes for the design as it saves.
TEST(EmbFileDocument, GoldenFilesByteForByte)
{
    for (const emb_golden::Golden& g : emb_golden::GoldenDesigns()) {
        EmbWriteInput input;
        input.head = emb_golden::DefaultHead();
        COutline outline = g.outline;
        outline.UpdateGeometry(); // as every outline of a document is
        CQV518KDoc doc;
        doc.AddOutline(outline, false);
        doc.m_StartPoint = input.head.startPoint;
        doc.m_EndPoint = input.head.endPoint;
        std::list<CNeedlePoint> needles;
        doc.BuildNeedlePointList(needles);
        input.needleCount = static_cast<DWORD>(needles.size());
        CRect rect;
        doc.GetOutlinesRect(rect);
        input.outlinesRect = rect;
        input.outlines = {doc.m_Outlines.front()};
        const std::vector<std::uint8_t> bytes = BuildEmbFile(input);
        const std::vector<std::uint8_t> expected = emb_golden::LoadFixture(g.file);
        ASSERT_FALSE(expected.empty()) << g.file;
        ASSERT_EQ(bytes.size(), expected.size()) << g.file;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], expected[i]) << g.file << " byte " << i;
    }
}

// A design of several outlines with codes, byte for byte against a file made by hand
// from the layout (codes-and-outlines.emb): stitch groups closed by codes, kinds and
// trims, code records, a last point's codes, stitch-only heads counted in the writer's
// walk, an outline without stitch data, and the needle count from that walk.
TEST(EmbFileDocument, DesignOfSeveralOutlinesWithCodesByteForByte)
{
    using emb_golden::N;
    CQV518KDoc doc;
    COutline a;
    a.m_DataType = COutline::kDataStitchOnly;
    a.m_Color = 1;
    a.m_NeedlePoints = {N(0, 0, kNeedleFeed, 1),    N(10, 0, kNeedleStitch, 1), N(20, 0, kNeedleStitch, 1),
                        N(30, 0, kNeedleStitch, 1), N(30, 10, kNeedleFeed, 1),  N(30, 20, kNeedleFeed, 1)};
    a.m_NeedlePoints[2].m_Speed = 1u << 2;
    a.UpdateGeometry();
    doc.AddOutline(a, false);

    COutline b;
    b.m_Kind = COutline::kKindClosed;
    b.m_Color = 2;
    b.m_Connection = COutline::kConnectStitch;
    b.m_PunchPoints = {emb_golden::P(100, 0, PP_START), emb_golden::P(200, 0, PP_LINE),
                       emb_golden::P(200, 100, PP_LINE), emb_golden::P(100, 0, PP_CLOSING_LINE)};
    b.m_NeedlePoints = {N(100, 0, kNeedleStitch, 2), N(200, 0, kNeedleStitch, 2),
                        N(200, 100, kNeedleStitch, 2), N(100, 0, kNeedleStitch, 2)};
    b.m_NeedlePoints[1].m_CodeFlags = kCodeTrim;
    b.m_NeedlePoints[3].m_CodeFlags = kCodeStopUpper;
    b.UpdateGeometry();
    doc.AddOutline(b, false);

    COutline c;
    c.m_DataType = COutline::kDataStitchOnly;
    c.m_Color = 3;
    c.m_NeedlePoints = {N(5000, 0, kNeedleStitch, 3)};
    c.m_NeedlePoints[0].m_Deceleration = 1u << 1;
    c.UpdateGeometry();
    doc.AddOutline(c, false);

    EmbWriteInput input;
    input.head = emb_golden::DefaultHead();
    doc.m_StartPoint = input.head.startPoint;
    doc.m_EndPoint = input.head.endPoint;
    for (const auto& o : doc.m_Outlines)
        input.outlines.push_back(o);
    input.needleCountFrom = [&doc](std::span<const std::size_t> positionChanges) {
        return static_cast<DWORD>(doc.CountNeedlePoints(positionChanges));
    };
    CRect rect;
    doc.GetOutlinesRect(rect);
    input.outlinesRect = rect;
    const std::vector<std::uint8_t> bytes = BuildEmbFile(input);
    const std::vector<std::uint8_t> expected = emb_golden::LoadFixture("codes-and-outlines.emb");
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(bytes.size(), expected.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;

    // The same bytes on disk, saved as the document saves them: made whole, then written
    // in one atomic save.
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.emb");
    ASSERT_TRUE(platform::SaveFileAtomically(path, QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<qsizetype>(bytes.size()))));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray onDisk = saved.readAll();
    ASSERT_EQ(static_cast<std::size_t>(onDisk.size()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(onDisk[static_cast<qsizetype>(i)]), expected[i])
            << "saved byte " << i;
}

// The picture a save stores, worked from the layout: a horizontal line in palette
// colour 5 and a vertical one in colour 10 through the design's middle, fitted from
// (-3000, -3000)-(3000, 3000) into (1, 1)-(63, 63) at 62 / 6000 pixels a unit: each runs
// from pixel 1 to pixel 62 of row or column 32 (a line leaves its last pixel out), the
// vertical one drawn last. Every other pixel keeps palette colour 0, index 0. Planes of
// 512 bytes, bit k of the index in plane k, 8 bytes a row, the leftmost pixel in bit 7.
TEST(EmbFileDocument, SavedPictureIsTheDesignOnPaletteColourZero)
{
    QTemporaryDir dir;
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{-3000, 0}, {3000, 0}}, 5), false);
    doc.AddOutline(MakeStitchOutline({{0, -3000}, {0, 3000}}, 10), false);
    const QString path = dir.filePath("lines.emb");
    ASSERT_EQ(doc.WriteEmbFile(path), 0);
    const QByteArray bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 2332);

    QByteArray expected(2048, '\0');
    // Index 5 (planes 0 and 2): row 32, pixels 1 to 62 but 32.
    const unsigned char row32[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFE};
    for (const int plane : {0, 2})
        for (int b = 0; b < 8; ++b)
            expected[plane * 512 + 32 * 8 + b] = static_cast<char>(row32[b]);
    // Index 10 (planes 1 and 3): column 32, rows 1 to 62: bit 7 of each row's byte 4.
    for (const int plane : {1, 3})
        for (int y = 1; y <= 62; ++y)
            expected[plane * 512 + y * 8 + 4] = static_cast<char>(0x80);
    const QByteArray picture = bytes.mid(284, 2048);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(static_cast<unsigned char>(picture[i]), static_cast<unsigned char>(expected[i]))
            << "plane " << i / 512 << " row " << (i % 512) / 8 << " byte " << i % 8;
}

TEST(EmbFileDocument, EmptyDesignWritesTheHeadOnly)
{
    QTemporaryDir dir;
    CQV518KDoc doc;
    ASSERT_EQ(doc.WriteEmbFile(dir.filePath("empty.emb")), 0);
    EXPECT_EQ(QFileInfo(dir.filePath("empty.emb")).size(), 2332);
    CQV518KDoc read;
    EXPECT_EQ(read.ReadEmbFile(dir.filePath("empty.emb")), 0);
    EXPECT_TRUE(read.m_Outlines.empty());
}

TEST(EmbFileDocument, FailedSaveKeepsThePreviousFileByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.emb");
    CQV518KDoc doc;
    FillDesign(doc);
    ASSERT_EQ(doc.WriteEmbFile(path), 0);
    const QByteArray before = ReadAll(path);
    doc.DeleteAllOutlines();
    {
        platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        EXPECT_EQ(doc.WriteEmbFile(path), -7);
    }
    EXPECT_EQ(ReadAll(path), before);
    {
        platform::ScopedSaveFailure failure(platform::SaveFailure::NoTemporaryFile);
        EXPECT_EQ(doc.WriteEmbFile(path), -3);
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no work file left
    EXPECT_EQ(doc.WriteEmbFile(path), 0);
    EXPECT_EQ(QFileInfo(path).size(), 2332);
}

TEST(EmbFileDocument, ReadStatuses)
{
    QTemporaryDir dir;
    CQV518KDoc doc;
    EXPECT_EQ(doc.ReadEmbFile(dir.filePath("missing.emb")), -3);
    EXPECT_EQ(doc.ReadEmbFile(dir.path()), -3);
    QFile empty(dir.filePath("empty.emb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(doc.ReadEmbFile(dir.filePath("empty.emb")), -5);
    const std::vector<std::uint8_t> shortFile(20, 0);
    EXPECT_EQ(doc.ParseEmbData(shortFile), -4);
}

TEST(EmbFileDocument, DamagedFileAddsNoOutline)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.emb");
    CQV518KDoc doc;
    FillDesign(doc);
    ASSERT_EQ(doc.WriteEmbFile(path), 0);
    QByteArray bytes = ReadAll(path);
    bytes.chop(3); // the last record's stitch data runs past the end
    CQV518KDoc read;
    EXPECT_EQ(read.ParseEmbData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size()))),
              -4);
    EXPECT_TRUE(read.m_Outlines.empty());
}

TEST(EmbFileDocument, MultipleShapesAskAndRegenerateOnYes)
{
    // A circle through three points followed by a straight run, as older files hold it.
    const CPunchPointArray points{P(1000, 500, PP_CIRCLE_3POINT), P(1500, 1000, PP_CIRCLE_3POINT),
                                  P(1000, 1500, PP_CIRCLE_3POINT), P(4000, 4000, PP_LINE)};
    EmbOutlineHeadValues head;
    head.kind = COutline::kKindOpen;
    stEMBAREA_PTNHEADER header;
    header.type = 1;
    header.connection = 2;
    for (int answer : {IDNO, IDYES}) {
        CNeedlePointArray needles(2);
        needles[1].x = 10;
        CQV518KDoc doc;
        CMessageBoxRecorder recorder;
        recorder.Reply(answer);
        ASSERT_TRUE(doc.BuildEmbOutline(240, header, head, points, needles, false, nullptr));
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].stringId, 41613u);
        EXPECT_EQ(recorder.Boxes()[0].type & 0xF, MB_YESNO);
        EXPECT_TRUE(recorder.Boxes()[0].text.startsWith("There is an outline which have multiple shapes."));
        ASSERT_EQ(doc.m_Outlines.size(), 2u);
        EXPECT_EQ(doc.m_Outlines[0]->m_Kind, COutline::kKindCircle3Points);
        EXPECT_EQ(doc.m_Outlines[1]->m_Kind, COutline::kKindOpen);
        EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints[0].attribute, PP_START);
        EXPECT_EQ(CPoint(doc.m_Outlines[1]->m_PunchPoints[0]), CPoint(1000, 500));
        if (answer == IDNO) {
            EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 2u);
            EXPECT_TRUE(doc.m_Outlines[1]->m_NeedlePoints.empty());
        } else {
            EXPECT_GT(doc.m_Outlines[0]->m_NeedlePoints.size(), 2u);
            EXPECT_GT(doc.m_Outlines[1]->m_NeedlePoints.size(), 2u);
        }
        EXPECT_TRUE(needles.empty());
    }
}

// On Yes the shapes are sewn again within the budget the open gives them, what the design
// has left: at exactly what they make they are added; with one needle point less nothing
// of the record is added and the refusal is reported (the open then refuses the file).
TEST(EmbFileDocument, MultipleShapesAreSewnAgainWithinTheBudget)
{
    const CPunchPointArray points{P(1000, 500, PP_CIRCLE_3POINT), P(1500, 1000, PP_CIRCLE_3POINT),
                                  P(1000, 1500, PP_CIRCLE_3POINT), P(4000, 4000, PP_LINE)};
    EmbOutlineHeadValues head;
    head.kind = COutline::kKindOpen;
    stEMBAREA_PTNHEADER header;
    header.type = 1;
    header.connection = 2;
    const auto build = [&](std::size_t budget, CQV518KDoc& doc, bool* tooMany) {
        CNeedlePointArray needles(2);
        needles[1].x = 10;
        CMessageBoxRecorder recorder;
        recorder.Reply(IDYES);
        const bool built =
            doc.BuildEmbOutline(240, header, head, points, needles, false, nullptr, budget, tooMany);
        EXPECT_EQ(recorder.Boxes().size(), 1u);
        return built;
    };
    CQV518KDoc whole;
    bool tooMany = true;
    ASSERT_TRUE(build(COutline::kNoBudget, whole, &tooMany));
    EXPECT_FALSE(tooMany);
    const std::size_t made = CQV518KDoc::CountOutlines(whole.m_Outlines).needlePoints;
    ASSERT_GT(made, 4u);
    CQV518KDoc exact;
    EXPECT_TRUE(build(made, exact, &tooMany));
    EXPECT_FALSE(tooMany);
    EXPECT_EQ(CQV518KDoc::CountOutlines(exact.m_Outlines).needlePoints, made);
    for (const std::size_t budget : {made - 1, std::size_t{0}}) {
        CQV518KDoc past;
        EXPECT_FALSE(build(budget, past, &tooMany)) << budget;
        EXPECT_TRUE(tooMany) << budget;
        EXPECT_TRUE(past.m_Outlines.empty()) << budget;
    }
}

TEST(EmbFileDocument, SingleShapeNeverAsks)
{
    const CPunchPointArray points{P(0, 0, PP_START), P(100, 0, PP_LINE)};
    EmbOutlineHeadValues head;
    stEMBAREA_PTNHEADER header;
    CNeedlePointArray needles(3);
    CQV518KDoc doc;
    CMessageBoxRecorder recorder;
    ASSERT_TRUE(doc.BuildEmbOutline(240, header, head, points, needles, false, nullptr));
    EXPECT_TRUE(recorder.Boxes().empty());
    ASSERT_EQ(doc.m_Outlines.size(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_EndIndex, 1);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 3u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[0].m_StitchOrFeed, kNeedleFeed); // default connection 1
}

TEST(EmbFileDocument, StitchOnlyRecordSplitsByColour)
{
    CNeedlePointArray needles(4);
    const WORD colours[] = {8, 8, 3, 3};
    for (int i = 0; i < 4; ++i) {
        needles[static_cast<std::size_t>(i)].x = i * 10;
        needles[static_cast<std::size_t>(i)].m_Color = colours[i];
    }
    stEMBAREA_PTNHEADER header;
    header.type = 4;
    CQV518KDoc doc;
    doc.BuildEmbStitchOutline(220, header, needles, false, nullptr);
    ASSERT_EQ(doc.m_Outlines.size(), 2u);
    EXPECT_EQ(doc.m_Outlines[0]->m_Color, 8);
    EXPECT_EQ(doc.m_Outlines[1]->m_Color, 3);
    EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints.front().x, 10);           // starts at the shared point
    EXPECT_EQ(doc.m_Outlines[0]->m_Connection, COutline::kConnectStitch); // below 230: from the points
}

TEST(EmbFileDocument, OldFilesTakeTheConnectionFromTheFirstNeedlePoint)
{
    const CPunchPointArray points{P(0, 0, PP_START), P(100, 0, PP_LINE)};
    EmbOutlineHeadValues head;
    stEMBAREA_PTNHEADER header;
    header.connection = 4; // not read below version 230
    for (int kind : {kNeedleFeed, kNeedleStitch}) {
        CNeedlePointArray needles(2);
        needles[0].m_StitchOrFeed = kind;
        needles[1].x = 100;
        CQV518KDoc doc;
        ASSERT_TRUE(doc.BuildEmbOutline(220, header, head, points, needles, false, nullptr));
        EXPECT_EQ(doc.m_Outlines[0]->m_Connection, kind == kNeedleFeed ? 1 : 2);
        EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[0].m_StitchOrFeed, kind);
    }
}

TEST(EmbFileDocument, OldFilesMoveTheRepeatedEndToThePreviousOutline)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{0, 0}, {50, 0}}), false);
    const CPunchPointArray points{P(100, 0, PP_START), P(200, 0, PP_LINE)};
    CNeedlePointArray needles(3);
    needles[0].x = 50;
    needles[0].m_CodeFlags = kCodeTrim;
    needles[1].x = 100;
    needles[2].x = 200;
    EmbOutlineHeadValues head;
    stEMBAREA_PTNHEADER header;
    ASSERT_TRUE(doc.BuildEmbOutline(200, header, head, points, needles, false, nullptr));
    ASSERT_EQ(doc.m_Outlines.size(), 2u);
    EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints.size(), 2u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.back().m_CodeFlags, kCodeTrim);
}

TEST(EmbFileDocument, PictureNamesOutsideThePictureFolderAreRefused)
{
    QTemporaryDir dir;
    CAppServices services;
    services.m_CurrentDirectory = dir.filePath("pics") + "/";
    QDir().mkpath(services.m_CurrentDirectory);
    SetAppServices(&services);
    QFile evil(dir.filePath("evil.txt"));
    ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
    evil.close();
    CQV518KDoc doc;
    doc.m_ImagePath = QStringLiteral("../evil.jpg"); // lies "in" the folder only by text
    EXPECT_FALSE(doc.LoadImageForDesign(QStringLiteral("../evil.jpg")));
    EXPECT_TRUE(doc.m_ImagePath.isEmpty());
    SetAppServices(nullptr);
}

TEST(EmbFileDocument, MachineAndHoopRoundTrip)
{
    const CMachineArray saved = g_MachineTable;
    g_MachineTable.assign(1, CMachine());
    CMachine machine = machinefiles::Make("VRT811N", 31);
    machine.m_ModelName = "VRT811N";
    machine.m_SewingAreaText = "100 x 50";
    machine.m_Head.maxStitchLength = 9.5f;
    machine.m_Head.minStitchLength = 0.5f;
    g_MachineTable.push_back(machine);

    QTemporaryDir dir;
    const QString path = dir.filePath("machine.emb");
    CQV518KDoc doc;
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16000, 16500, kHoopRefHome));
    const CHoop hoop = doc.m_MachineSelecter.GetHoop();
    ASSERT_EQ(doc.WriteEmbFile(path), 0);

    // The sewing area: left, top, width, height in model units.
    const QByteArray bytes = ReadAll(path);
    CRect area = doc.m_MachineSelecter.GetSewingRect();
    const auto word = [&bytes](int offset) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                         (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
    };
    EXPECT_EQ(word(204), area.left * 2 - 32768);
    EXPECT_EQ(word(206), area.top * 2 - 32768);
    EXPECT_EQ(word(208), (area.right - area.left) * 2);
    EXPECT_EQ(word(210), (area.bottom - area.top) * 2);
    EXPECT_EQ(bytes.mid(220, 10), QByteArray("VRT811N\0\0\0", 10));

    CQV518KDoc read;
    ASSERT_EQ(read.ReadEmbFile(path), 0);
    EXPECT_EQ(read.m_MachineSelecter.GetMachineIndex(), 1);
    EXPECT_EQ(read.m_MachineSelecter.GetHoop(), hoop);
    EXPECT_FLOAT_EQ(static_cast<float>(read.m_MaxPitch), 9.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(read.m_MinPitch), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(read.m_MaxLength), 9.5f);
    g_MachineTable = saved;
}

// The needle count the writer stores is the length of the needle-point list, counted
// without building it: connections of every kind, points that merge with the one
// before them, a start point on the first outline's start, empty outlines. The saved
// file stores the same count, taken from the writer's own walk of the points.
TEST(EmbFileDocument, NeedleCountIsTheLengthOfTheNeedlePointList)
{
    const auto listLength = [](const CQV518KDoc& doc) {
        std::list<CNeedlePoint> list;
        doc.BuildNeedlePointList(list);
        return list.size();
    };
    struct Case
    {
        const char* name;
        std::function<void(CQV518KDoc&)> fill;
    };
    const std::vector<Case> cases = {
        {"empty design", [](CQV518KDoc&) {}},
        {"every kind of outline and connection", [](CQV518KDoc& doc) { FillDesign(doc); }},
        {"repeated points and connections within the minimum pitch",
         [](CQV518KDoc& doc) {
             doc.AddOutline(MakeStitchOutline({{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {200, 0}}, 8),
                            false);
             doc.AddOutline(MakeStitchOutline({{200, 0}, {200, 0}, {300, 0}}, 8, COutline::kConnectStitch),
                            false);
             doc.AddOutline(MakeStitchOutline({{301, 0}, {400, 0}}, 3, COutline::kConnectStitch), false);
             doc.AddOutline(MakeStitchOutline({{5000, 0}}, 3), false); // a single point is skipped
             doc.AddOutline(MakeStitchOutline({{9000, 900}, {9100, 900}}, 4, COutline::kConnectRunning),
                            false);
             doc.AddOutline(MakeStitchOutline({{9100, 900}, {9100, 1000}}, 4, COutline::kConnectBaste),
                            false);
         }},
        {"a merged first point with repeats after it",
         [](CQV518KDoc& doc) {
             doc.AddOutline(MakeStitchOutline({{0, 0}, {400, 0}}, 8), false);
             doc.AddOutline(MakeStitchOutline({{401, 0}, {401, 0}, {401, 0}, {500, 0}, {500, 0}}, 8,
                                              COutline::kConnectStitch),
                            false);
             doc.AddOutline(MakeStitchOutline({{500, 0}, {500, 0}, {600, 0}}, 8, COutline::kConnectStitch),
                            false);
         }},
        {"start point on the first stitch",
         [](CQV518KDoc& doc) {
             doc.AddOutline(MakeStitchOutline({{0, 0}, {10, 10}, {20, 20}}, 8), false);
             CPoint start;
             doc.m_Outlines.front()->GetSewingStartPoint(&start);
             doc.m_StartPoint = start;
         }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("count.emb");
    constexpr qsizetype kNeedleCountAt = kEmbFileHeaderSize + kEmbDesignInfoSize + 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQV518KDoc doc;
        c.fill(doc);
        const std::size_t length = listLength(doc);
        EXPECT_EQ(doc.CountNeedlePoints(), length);
        // The status bar's number of data: the stitches and feeds of the list, its first
        // point aside.
        std::list<CNeedlePoint> list;
        doc.BuildNeedlePointList(list);
        const auto stitchesAndFeeds = static_cast<std::size_t>(std::count_if(
            std::next(list.begin(), list.empty() ? 0 : 1), list.end(), [](const CNeedlePoint& p) {
                return p.m_StitchOrFeed == kNeedleStitch || p.m_StitchOrFeed == kNeedleFeed;
            }));
        EXPECT_EQ(doc.CountStitchesAndFeeds(), stitchesAndFeeds);
        int stitches = 0;
        int feeds = 0;
        doc.GetCodeText(&stitches, &feeds, nullptr, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(stitches + feeds), stitchesAndFeeds);
        // The saved file counts from the writer's changes of place within each outline.
        ASSERT_EQ(doc.WriteEmbFile(path), 0);
        const QByteArray bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), kNeedleCountAt + 4);
        ByteReader r(bytes);
        r.Seek(static_cast<std::size_t>(kNeedleCountAt));
        EXPECT_EQ(r.U32(), length);
        // Entries that do not match the outlines are not taken.
        const std::vector<std::size_t> tooFew(doc.m_Outlines.empty() ? 1 : doc.m_Outlines.size() - 1, 0);
        EXPECT_EQ(doc.CountNeedlePoints(tooFew), length);
    }
}

// A design of several outlines of each kind, written whole, gives the bytes the writer
// gave before the needle count stopped building the needle-point list, with the stored
// picture of the design (the picture's own layout is worked by hand above).
TEST(EmbFileDocument, WrittenDesignOfSeveralOutlinesMatchesItsFixture)
{
    CQV518KDoc doc;
    FillDesign(doc);
    ASSERT_GE(doc.m_Outlines.size(), 3u);
    QTemporaryDir dir;
    const QString path = dir.filePath("design.emb");
    ASSERT_EQ(doc.WriteEmbFile(path), 0);
    const QByteArray expected = ReadAll(QStringLiteral(QV_TEST_DATA_DIR "/emb/several-outlines.emb"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(ReadAll(path) == expected);
}
