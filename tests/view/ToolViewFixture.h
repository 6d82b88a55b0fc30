#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QTest>

#include <memory>
#include <vector>

// Frame services with scripted answers: the shown flags are set by the test, every call
// is counted.
struct ScriptedFrame : CFrameServices
{
    bool IsPropertyWindowShown() const override { return shown[0]; }
    bool IsCodeSettingWindowShown() const override { return shown[1]; }
    bool IsReferenceWindowShown() const override { return shown[2]; }
    bool IsSequenceWindowShown() const override { return shown[3]; }
    bool IsSnapSettingWindowShown() const override { return shown[4]; }
    bool TogglePropertyWindow(CQV518KView*) override { return Toggle(0); }
    bool ToggleCodeSettingWindow(CQV518KView*) override { return Toggle(1); }
    bool ToggleReferenceWindow(CQV518KView*) override { return Toggle(2); }
    bool ToggleSequenceWindow(CQV518KView*) override { return Toggle(3); }
    bool ToggleSnapSettingWindow(CQV518KView*) override { return Toggle(4); }
    void UpdateToolWindows(CQV518KView*) override { ++updates; }
    bool Toggle(int i)
    {
        ++toggles[i];
        shown[i] = !shown[i];
        return shown[i];
    }
    bool shown[5] = {};
    int toggles[5] = {};
    int updates = 0;
};

// A real editor view, shown offscreen at 400 x 300 on an empty design, with its frame
// services scripted and message boxes recorded.
struct ToolViewFixture : ::testing::Test
{
    void SetUp() override
    {
        // The pointer starts away from every window, wherever the case before left it: a
        // first move to the point that case last moved to would be no move at all.
        QCursor::setPos(QPoint(-10000, -10000));
        QCoreApplication::processEvents();
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        doc.OnNewDocument();
        doc.SetTitle(QStringLiteral("Tools"));
        view = std::make_unique<CQV518KView>(doc);
        view->SetFrameServices(&frame);
        view->resize(400, 300);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        view.reset();
        CZoomView::SetScreenMillimetresPerPixel(0);
    }

    QWidget* Port() const { return view->viewport(); }
    // The device pixel in view units, by the view's own mapping of a painting context.
    CPoint Units(QPoint device) const
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        CPoint p(device.x(), device.y());
        dc.DPtoLP(&p);
        return p;
    }
    // The point in model units, as the outline records hold it.
    CPoint Model(QPoint device) const
    {
        CPoint p = Units(device);
        ViewToModel(&p);
        return p;
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(Port(), Qt::LeftButton, keys, at);
        QTest::mouseRelease(Port(), Qt::LeftButton, keys, at);
    }
    void Run(UINT id) { ASSERT_TRUE(view->OnCommand(static_cast<int>(id))); }
    size_t Outlines() const { return doc.m_Outlines.size(); }
    size_t Snapshots() const { return static_cast<size_t>(doc.HistorySize()); }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    ScriptedFrame frame;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// An open path of straight lines through model points, with Running stitches generated
// when generate is set.
inline COutline ToolPath(std::vector<CPoint> points, bool generate, const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    for (size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    outline.m_EndIndex = static_cast<short>(points.size() - 1);
    outline.UpdateGeometry();
    if (generate)
        outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}
