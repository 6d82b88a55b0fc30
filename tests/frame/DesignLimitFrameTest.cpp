// The editor's own commands hold a design to what one design may hold (65,535 outlines,
// 2,000,000 needle points), through the main window's menus as the user runs them: the
// designs of the issue that once grew past the limit (and then could not be saved) are
// refused with the command's message at the limit, stay as they were, and save.
#include "FrameTestSupport.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "document/formats/EmbFile.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "model/DesignLimits.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <vector>

namespace {

// A DST of `stitches` stitches of 0.1 mm in rows of a thousand, right and back in turn,
// a stitch up between rows: a point each, besides its start. A million of them cover
// 100 mm square, so the opened view shows each stitch about a pixel long, as a real
// design of that many stitches shows (all on one spot, each would be drawn across the
// whole view).
QByteArray RowsDst(int stitches)
{
    QByteArray bytes(512, ' ');
    bytes.replace(0, 3, "LA:");
    bytes.reserve(512 + 3 * stitches + 3);
    constexpr int kRow = 1000;
    for (int i = 0; i < stitches; ++i) {
        const int row = i / (kRow + 1), along = i % (kRow + 1);
        if (along == kRow)
            bytes.append("\x80\x00\x03", 3); // y + 1
        else
            bytes.append(row % 2 == 0 ? "\x01\x00\x03" : "\x02\x00\x03", 3); // x + 1, x - 1
    }
    bytes.append("\x00\x00\xF3", 3);
    return bytes;
}

// A design file of `count` separate short lines (stitch-only outlines of two points).
std::vector<std::uint8_t> ShortLines(int count)
{
    std::vector<COutline> lines(static_cast<std::size_t>(count));
    EmbWriteInput input;
    for (int i = 0; i < count; ++i) {
        COutline& o = lines[static_cast<std::size_t>(i)];
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = 1;
        const int x = -30000 + (i % 200) * 300;
        const int y = -30000 + (i / 200) * 200;
        for (int k = 0; k < 2; ++k) {
            CNeedlePoint p;
            p.x = x + 100 * k;
            p.y = y;
            p.m_Color = 1;
            p.m_StitchOrFeed = k == 0 ? kNeedleFeed : kNeedleStitch;
            o.m_NeedlePoints.push_back(p);
        }
        o.UpdateGeometry();
        input.outlines.push_back(&o);
    }
    return BuildEmbFile(input);
}

struct DesignLimitFrame : ::testing::Test
{
    void SetUp() override
    {
        RegisterDocumentStrings();
        frame.show();
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString Write(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        return Write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<qsizetype>(bytes.size())));
    }
    CQV518KDoc& Doc() { return *frame.ActiveView()->GetDocument(); }
    CDesignCount Count() { return CQV518KDoc::CountOutlines(Doc().m_Outlines); }
    void Command(UINT id) { ASSERT_TRUE(frame.OnCommand(static_cast<int>(id))); }
    // The command is refused with its message once; the design, its history and its
    // modified flag stay.
    void ExpectRefused(UINT id, const char* what)
    {
        const CDesignCount before = Count();
        const std::size_t snapshots = static_cast<std::size_t>(Doc().HistorySize());
        const int index = Doc().m_UndoIndex;
        const bool modified = Doc().IsModified();
        boxes.Clear();
        Command(id);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << what;
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge)) << what;
        EXPECT_EQ(Count().outlines, before.outlines) << what;
        EXPECT_EQ(Count().needlePoints, before.needlePoints) << what;
        EXPECT_EQ(static_cast<std::size_t>(Doc().HistorySize()), snapshots) << what;
        EXPECT_EQ(Doc().m_UndoIndex, index) << what;
        EXPECT_EQ(Doc().IsModified(), modified) << what;
        boxes.Clear();
    }
    // What the file at path opens into.
    static CDesignCount Reopened(const QString& path)
    {
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        doc.OnNewDocument();
        EXPECT_EQ(doc.ReadEmbFile(path), 0);
        return CQV518KDoc::CountOutlines(doc.m_Outlines);
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;
};

} // namespace

// 40,000 separate short lines: Select All and Duplicate would make 80,000 outlines, more
// than a design file can count; refused at once, again and again, and the design saves.
// 21,845 lines duplicate once (43,690) and are refused the second time (87,380).
TEST_F(DesignLimitFrame, DuplicatingShortLinesIsRefusedAtTheOutlineLimitAndTheDesignStillSaves)
{
    const QString forty = Write("forty.emb", ShortLines(40000));
    ASSERT_TRUE(frame.OpenDocumentFile(forty));
    Command(ID_EDIT_SELECT_ALL);
    for (int i = 0; i < 3; ++i)
        ExpectRefused(ID_EDIT_DUPLICATE, "40,000 lines duplicated");
    Doc().m_DesignText = QStringLiteral("saved");
    Doc().SetModifiedFlag(true);
    Command(CMainFrame::ID_FILE_SAVE);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Reopened(forty).outlines, 40000u);

    const QString third = Write("third.emb", ShortLines(21845));
    ASSERT_TRUE(frame.OpenDocumentFile(third));
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_EDIT_DUPLICATE);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Count().outlines, 43690u);
    Command(ID_EDIT_SELECT_ALL);
    ExpectRefused(ID_EDIT_DUPLICATE, "43,690 lines duplicated");
    Command(CMainFrame::ID_FILE_SAVE);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Reopened(third).outlines, 43690u);
}

// A DST of 1,000,000 stitches opens as 1,000,001 needle points: duplicated or pasted it
// would pass 2,000,000, refused. One of 999,999 stitches (1,000,000 points) duplicates
// once to the limit exactly, then Duplicate and Paste are refused; it saves and opens
// again whole. Everything is selected as Select All selects it, without the command's
// redrawing of a million stitches at once, which under the sanitizer takes seconds.
TEST_F(DesignLimitFrame, AMillionStitchDstIsRefusedWhenDuplicatedOrPastedPastTheLimit)
{
    const auto selectAll = [this] {
        CQV518KView* view = frame.ActiveView();
        view->m_Selecter.SelectAll();
        view->m_SetState.Update(ID_TOOL_SELECT);
    };
    ASSERT_TRUE(frame.OpenDocumentFile(Write("million.dst", RowsDst(1000000))));
    ASSERT_EQ(Count().needlePoints, 1000001u);
    selectAll();
    ExpectRefused(ID_EDIT_DUPLICATE, "1,000,001 points duplicated");
    Command(ID_EDIT_COPY);
    ExpectRefused(ID_EDIT_PASTE, "1,000,001 points pasted");
    frame.MdiArea()->closeAllSubWindows();
    GetAppServices().m_Clipboard.clear();

    ASSERT_TRUE(frame.OpenDocumentFile(Write("less.dst", RowsDst(999999))));
    ASSERT_EQ(Count().needlePoints, 1000000u);
    selectAll();
    Command(ID_EDIT_DUPLICATE);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Count().needlePoints, kMaxDesignNeedlePoints);
    ExpectRefused(ID_EDIT_DUPLICATE, "2,000,000 points, a copy more");
    ExpectRefused(ID_EDIT_PASTE, "2,000,000 points, a paste more");
    const QString saved = dir.filePath(QStringLiteral("limit.emb"));
    EXPECT_TRUE(Doc().OnSaveDocument(saved));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Reopened(saved).needlePoints, kMaxDesignNeedlePoints);
    GetAppServices().m_Clipboard.clear();
}

// A design file of 8,000,008 needle points (a million-stitch DST duplicated three times,
// as a design could once be saved) is refused on open with its message; the design open
// beside it is untouched.
TEST_F(DesignLimitFrame, AnEightMillionPointDesignFileIsRefusedOnOpen)
{
    ASSERT_TRUE(frame.OpenDocumentFile(Write("small.emb", ShortLines(3))));
    CQV518KDoc* open = &Doc();
    QString path;
    {
        COutline million;
        million.m_DataType = COutline::kDataStitchOnly;
        million.m_NeedlePoints.resize(1000001);
        for (std::size_t i = 0; i < million.m_NeedlePoints.size(); ++i) {
            million.m_NeedlePoints[i].x = static_cast<int>(i % 2) * 8;
            million.m_NeedlePoints[i].m_Color = 8;
        }
        million.UpdateGeometry();
        EmbWriteInput input;
        input.outlines.assign(8, &million);
        path = Write("eight.emb", BuildEmbFile(input));
    }
    boxes.Clear();
    EXPECT_FALSE(frame.OpenDocumentFile(path));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsDesignTooLarge));
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(&Doc(), open);
    EXPECT_EQ(Count().outlines, 3u);
}
