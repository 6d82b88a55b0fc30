#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace view_drawing_fault_test {

// A stitch line of palette colour 2 (pure red on screen) across the middle of the design.
COutline RedStitchLine()
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 2;
    for (int i = 0; i <= 10; ++i) {
        CNeedlePoint np;
        np.x = -4000 + 800 * i;
        np.y = 0;
        np.m_Color = 2;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

int PixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

const QRgb kRed = qRgb(255, 0, 0);

// A shown view of a one-line design, with the editor's internal-error box recorded.
struct ViewDrawingFault : ::testing::Test
{
    void SetUp() override
    {
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        doc.OnNewDocument();
        doc.SetTitle(QStringLiteral("Design"));
        doc.AddOutline(RedStitchLine(), false);
        InstallInternalErrorBox();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(400, 300);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        view.reset();
        QApplication::processEvents();
        platform::SetInternalErrorReporter({});
        CQV518KView::SetAutosaveWriter({});
        CZoomView::SetScreenMillimetresPerPixel(0);
    }
    // Redraws the whole picture now, as a repaint after any change does.
    const QImage& Repaint()
    {
        view->Invalidate();
        view->viewport()->grab();
        return view->BackBuffer();
    }
    QStringList DrawingBoxes()
    {
        QApplication::processEvents();
        QStringList texts;
        for (const auto& box : boxes.Boxes())
            texts << box.text;
        return texts;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// A design whose drawing throws on every repaint: the paint ends at the fault with what
// it drew (here the background alone), the box comes once after the paint however often
// it repaints, and the view goes on: an edit is undone, the design saved, the picture
// drawn whole again once its drawing works, and then a new fault is told again.
TEST_F(ViewDrawingFault, AFailingPaintIsToldOnceAndTheViewWorksOn)
{
    ASSERT_GT(PixelsOf(Repaint(), kRed), 50) << "the line shows without a fault";
    QTemporaryDir dir;
    {
        // The background's fill draws, then the first outline's drawing throws.
        const platform::ScopedDrawingFault fault(1);
        for (int i = 0; i < 3; ++i) {
            const QImage& picture = Repaint();
            EXPECT_EQ(PixelsOf(picture, qRgb(255, 255, 255)), picture.width() * picture.height())
                << "the hoop colour's fill alone, repaint " << i;
        }
        EXPECT_TRUE(view->DrawingFailed());
        const QStringList texts = DrawingBoxes();
        ASSERT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("A drawing was stopped by an internal error:")));
        EXPECT_TRUE(texts[0].contains(QStringLiteral("drawing fault injected by a test")));

        // Undo still takes the design back.
        doc.AddOutline(RedStitchLine(), true);
        doc.PushUndoStock();
        ASSERT_EQ(doc.m_Outlines.size(), 2u);
        EXPECT_TRUE(view->OnCommand(ID_EDIT_UNDO));
        EXPECT_EQ(doc.m_Outlines.size(), 1u);
        Repaint();
        EXPECT_EQ(DrawingBoxes().size(), 1) << "still failing: not told again";
    }
    // Saving draws the file's picture, which works again here.
    const QString saved = dir.filePath(QStringLiteral("kept.emb"));
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    CQV518KDoc reread;
    ASSERT_EQ(reread.ReadEmbFile(saved), 0);
    EXPECT_EQ(reread.m_Outlines.size(), 1u);

    // The next change redraws the whole picture, and the view paints at once again.
    view->Invalidate();
    view->UpdateWindow();
    EXPECT_GT(PixelsOf(view->BackBuffer(), kRed), 50);
    EXPECT_FALSE(view->DrawingFailed());
    {
        const platform::ScopedDrawingFault fault(0);
        Repaint();
    }
    EXPECT_EQ(DrawingBoxes().size(), 2) << "a new fault after a good paint";
}

// Exclusive-or feedback brings a stale picture up to date before drawing on it: a fault
// there ends that drawing too (told once), and feedback drawn on what was drawn is
// erased by drawing it again, as on any picture.
TEST_F(ViewDrawingFault, FeedbackOverAPictureThatFailsToDrawWorksOn)
{
    Repaint();
    view->Invalidate();
    CDC* dc = nullptr;
    {
        const platform::ScopedDrawingFault fault(1);
        dc = &view->BeginFeedback();
    }
    EXPECT_TRUE(view->DrawingFailed());
    const QImage before = view->BackBuffer().copy();
    dc->SetROP2(R2_XORPEN);
    dc->SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
    const auto line = [&] {
        dc->MoveTo(15000, 16384);
        dc->LineTo(17000, 16384);
    };
    line();
    EXPECT_NE(view->BackBuffer(), before);
    line();
    view->EndFeedback();
    EXPECT_EQ(view->BackBuffer(), before);
    EXPECT_EQ(DrawingBoxes().size(), 1);
}

// A printed page whose drawing throws is cut short and says so (Print to a PDF then
// fails), and print preview's own repaints of the page go on: one box.
TEST_F(ViewDrawingFault, APrintedPageThatFailsReportsItAndPreviewGoesOn)
{
    // Only the page is drawn here.
    view->hide();
    QTemporaryDir dir;
    const platform::ScopedDrawingFault fault(0);
    {
        QPdfWriter writer(dir.filePath(QStringLiteral("page.pdf")));
        EXPECT_FALSE(view->PrintPage(writer));
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    int pages = 0;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
        ++pages;
        EXPECT_FALSE(view->PrintPage(*p));
    });
    preview.resize(300, 400);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.updatePreview();
    preview.updatePreview();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(DrawingBoxes().size(), 1);
}

// A design reopened from an autosaved copy keeps the copy while it cannot be drawn (the
// copy may be all that is left of the work); once drawn, its work goes into its own
// autosave and then the copy goes; a copy its own autosave has written over since stays
// as that autosave; closing deletes a kept copy.
TEST_F(ViewDrawingFault, ARecoveredCopyGoesOnlyOnceItsDesignIsDrawn)
{
    const auto write = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("copy") == 4;
    };
    const QString copy = sandbox.UserData() + QStringLiteral("Autosaved_Other.ema");
    ASSERT_TRUE(write(copy));
    doc.SetRecoveredCopy(copy);
    {
        const platform::ScopedDrawingFault fault(0);
        Repaint();
    }
    EXPECT_TRUE(QFileInfo::exists(copy)) << "not drawn: kept";
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(copy)) << "not drawn: kept after the paint too";
    // Drawn, but its own autosave cannot be written: the copy stays.
    CQV518KView::SetAutosaveWriter([](CQV518KDoc&, const QString&) { return false; });
    Repaint();
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(copy)) << "drawn, own copy not written: kept";
    EXPECT_EQ(doc.RecoveredCopy(), copy);
    CQV518KView::SetAutosaveWriter({});
    Repaint();
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "drawn and autosaved: deleted";
    EXPECT_TRUE(doc.RecoveredCopy().isEmpty());
    {
        // The work is in the design's own autosave, a design file that opens.
        CQV518KDoc reopened;
        ASSERT_EQ(reopened.ReadEmbFile(doc.GetAutosavePath()), 0);
        EXPECT_EQ(reopened.m_Outlines.size(), doc.m_Outlines.size());
    }

    // Its autosave writes where the copy is: the file is the design's own copy now.
    const QString own = doc.GetAutosavePath();
    ASSERT_TRUE(write(own));
    doc.SetRecoveredCopy(own);
    doc.SetModifiedFlag(true);
    view->SetAutosaveMinutes(1);
    {
        const platform::ScopedDrawingFault fault(0);
        Repaint();
        CQV518KView::SetAutosaveWriter([](CQV518KDoc&, const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("autosaved") == 9;
        });
        view->OnAutosaveTick();
    }
    Repaint();
    QFile kept(own);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("autosaved"));

    // Closing takes a copy never drawn with it.
    ASSERT_TRUE(write(copy));
    doc.SetRecoveredCopy(copy);
    doc.OnCloseDocument();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace view_drawing_fault_test
