/*
 * Checks a document's undo history by comparing captured field values. A test typically changes a
 * CQV518KDoc, calls PushUndoStock, changes it again, then calls RestoreUndoStock and compares the
 * result with what was captured or set before. Versions are numbered from 1 while the vector of
 * captured states starts at 0, so version n pairs with states[n - 1]. m_UndoIndex is the position
 * in the history: a push puts its version right after it, and tests move it by hand to stand for
 * an undo or redo.
 */
#include "DocumentTestSupport.h"

#include "model/CheckedIndex.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void ExpectFields(const SnapshotFields& s, const SnapshotFields& now)
{
    EXPECT_EQ(s.imageRect, now.imageRect);
    EXPECT_EQ(s.scale, now.scale);
    EXPECT_EQ(s.viewZoom, now.viewZoom);
    EXPECT_EQ(s.viewOrigin, now.viewOrigin);
    EXPECT_EQ(s.imagePath, now.imagePath);
    EXPECT_EQ(s.designText, now.designText);
    EXPECT_EQ(s.palette, now.palette);
    EXPECT_EQ(s.machineIndex, now.machineIndex);
    EXPECT_EQ(s.startPoint, now.startPoint);
    EXPECT_EQ(s.endPoint, now.endPoint);
    EXPECT_EQ(s.maxPitch, now.maxPitch);
    EXPECT_EQ(s.minPitch, now.minPitch);
    EXPECT_EQ(s.maxLength, now.maxLength);
    EXPECT_TRUE(SameOutlines(s.outlines, now.outlines));
    EXPECT_TRUE(SameOutlines(s.imageOutlines, now.imageOutlines));
}

void ExpectState(const SnapshotFields& s, const CQV518KDoc& doc)
{
    ExpectFields(s, CaptureSnapshotFields(doc));
}

// A sequence of edits, one snapshot after each, as the view takes them.
void Edit(CQV518KDoc& doc, int step)
{
    // Steps build on each other and must run in order from 0: step 1 edits the outline step 0
    // added, and the last step erases that outline, leaving the one from step 2.
    switch (step) {
    case 0:
        doc.AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {100, 100}}), true);
        break;
    case 1:
        doc.m_Outlines.Edit(0).m_NeedlePoints[1].m_CodeFlags |= kCodeTack;
        doc.m_Outlines.Edit(0).m_Property.m_RunningPitch = 42;
        doc.m_DesignText = QStringLiteral("Pocket");
        doc.m_Palette[3] = 0x123456;
        break;
    case 2:
        doc.AddOutline(MakeStitchOutline({{200, 200}, {300, 300}}, 2, COutline::kConnectStitch), true);
        doc.m_ImageOutlines.push_back(std::make_unique<COutline>(MakeStitchOutline({{-50, -50}, {50, 50}})));
        doc.m_StartPoint = CPoint(16000, 16001);
        doc.m_EndPoint = CPoint(17000, 17001);
        break;
    case 3:
        doc.m_ImageRect = {10, 20, 300, 400};
        // No picture can be loaded from here, so restoring a version with this path must still
        // bring back the path and the other fields.
        doc.m_ImagePath = QStringLiteral("/nonexistent/picture.png");
        doc.m_Scale = 0.05;
        doc.m_ViewZoom = 2.5;
        doc.m_ViewOrigin = CPoint(5, 6);
        doc.m_MaxPitch = 3.0;
        doc.m_MinPitch = 0.1;
        doc.m_MaxLength = 7.5;
        break;
    default:
        doc.m_Outlines.Erase(0);
        // Shortens the palette, so undoing this step has to restore its length as well as its
        // colours.
        doc.m_Palette.pop_back();
        break;
    }
}
} // namespace

// Each version holds its state, and undo and redo over a sequence of edits bring back
// every kept field exactly.
TEST(UndoStock, UndoAndRedoRestoreEveryFieldOfEachState)
{
    CQV518KDoc doc;
    std::vector<SnapshotFields> states;
    // The untouched document is pushed first, so that the first edit has a state to go back to.
    doc.PushUndoStock();
    states.push_back(CaptureSnapshotFields(doc));
    for (int step = 0; step < 5; ++step) {
        Edit(doc, step);
        doc.PushUndoStock();
        states.push_back(CaptureSnapshotFields(doc));
    }
    // One push before the edits and one after each of the five make 6. These are assertions
    // because the loops below address versions up to 6.
    ASSERT_EQ(doc.m_UndoIndex, 6);
    ASSERT_EQ(doc.HistorySize(), 6);
    for (int n = 1; n <= 6; ++n)
        ExpectFields(states[static_cast<std::size_t>(n) - 1], VersionFields(doc.HistoryVersion(n)));

    // The document already stands at version 6, so undo begins at 5. The walk ends at version 1,
    // which is why redo begins at 2.
    for (int index = 5; index >= 1; --index) {
        doc.m_UndoIndex = index;
        doc.RestoreUndoStock(index);
        ExpectState(states[static_cast<std::size_t>(index) - 1], doc);
    }
    for (int index = 2; index <= 6; ++index) {
        doc.m_UndoIndex = index;
        doc.RestoreUndoStock(index);
        ExpectState(states[static_cast<std::size_t>(index) - 1], doc);
    }
    // Eleven versions would be here if each of the ten restores had left the history alone only by
    // chance of position; the count must still be the six pushed.
    EXPECT_EQ(doc.HistorySize(), 6);
}

// Snapshots are deep: editing the document afterwards does not reach them.
TEST(UndoStock, SnapshotsShareNothingWithTheDocument)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{0, 0}, {10, 0}}), false);
    doc.PushUndoStock();
    const SnapshotFields before = CaptureSnapshotFields(doc);
    doc.m_Outlines.Edit(0).m_NeedlePoints[1].x = 999;
    doc.m_Palette[0] = 1;
    doc.RestoreUndoStock(1);
    ExpectState(before, doc);
    // Now the restored outline is edited. Had the restore handed out the version's own points,
    // this 555 would have reached the version and the second restore would not give 10.
    doc.m_Outlines.Edit(0).m_NeedlePoints[1].x = 555;
    doc.RestoreUndoStock(1);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[1].x, 10);
}

TEST(UndoStock, PushAfterUndoDropsTheRedoStates)
{
    CQV518KDoc doc;
    for (int i = 0; i < 5; ++i) {
        doc.m_DesignText = QString::number(i + 1);
        doc.PushUndoStock();
    }
    // Five versions exist and the position moves back to 3, so the next push becomes version 4 and
    // the old 4 and 5 go. Version 3 keeps its text "3".
    doc.m_UndoIndex = 3;
    doc.m_DesignText = QStringLiteral("new");
    doc.PushUndoStock();
    EXPECT_EQ(doc.m_UndoIndex, 4);
    ASSERT_EQ(doc.HistorySize(), 4);
    EXPECT_EQ(doc.HistoryVersion(3).values.designText, QStringLiteral("3"));
    EXPECT_EQ(doc.HistoryVersion(4).values.designText, QStringLiteral("new"));
}

// A version keeps every point unselected (the marks are the view's): the stored outline
// has none, an outline undo writes back from it comes back with none, and the values a
// version does not keep stay as they are.
TEST(UndoStock, SelectionIsDroppedAndUnkeptFieldsStay)
{
    CQV518KDoc doc;
    COutline outline = MakeStitchOutline({{0, 0}, {10, 0}});
    outline.m_NeedlePoints[0].m_Selected = 1;
    outline.m_PunchPoints.push_back(CPunchPoint(0, 0, PP_START));
    outline.m_PunchPoints[0].selected = 1;
    doc.AddOutline(outline, false);
    doc.PushUndoStock();
    // Make builds an outline from the stored form, so the marks are checked in the version itself
    // before any restore.
    const COutline stored = doc.HistoryVersion(1).outlines[0]->Make();
    EXPECT_EQ(stored.m_NeedlePoints[0].m_Selected, 0);
    EXPECT_EQ(stored.m_PunchPoints[0].selected, 0);
    EXPECT_EQ(stored.m_NeedlePoints[0].x, 0);
    // Makes the live outline differ from the version. The 10 expected after the restore shows that
    // the outline was written back.
    doc.m_Outlines.Edit(0).m_NeedlePoints[1].x = 20;
    // These three are changed after the push, so a restore that touched them would replace the new
    // values.
    doc.m_EndCode = 5;
    doc.m_ResultName = QStringLiteral("name");
    doc.m_DisplaySwitches[2] = 0;
    doc.RestoreUndoStock(1);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[1].x, 10);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[0].m_Selected, 0);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints[0].selected, 0);
    EXPECT_EQ(doc.m_EndCode, 5);
    EXPECT_EQ(doc.m_ResultName, QStringLiteral("name"));
    EXPECT_EQ(doc.m_DisplaySwitches[2], 0);
}

TEST(UndoStock, RestoreOutsideTheHistoryThrows)
{
    CQV518KDoc doc;
    EXPECT_THROW(doc.RestoreUndoStock(1), CInvalidArgumentException);
    doc.PushUndoStock();
    // With one version the only valid number is 1, so both neighbours, 0 and 2, must throw.
    EXPECT_THROW(doc.RestoreUndoStock(0), CInvalidArgumentException);
    EXPECT_THROW(doc.RestoreUndoStock(2), CInvalidArgumentException);
    doc.DeleteUndoStocks();
    EXPECT_EQ(doc.m_UndoIndex, 0);
    EXPECT_EQ(doc.HistorySize(), 0);
}

// The picture is not kept in a snapshot: undo reloads it from the stored path.
TEST(UndoStock, PictureReloadsFromTheStoredPath)
{
    // Must outlive the restores: the directory and the picture in it are deleted when this object
    // is destroyed.
    QTemporaryDir dir;
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("back.png"));
    ASSERT_TRUE(image.save(path));

    CQV518KDoc doc;
    doc.m_ImagePath = path;
    ASSERT_TRUE(doc.m_Picture.LoadFromFile(path));
    doc.m_ImageRect = {1, 2, 60, 30};
    doc.PushUndoStock();

    doc.m_ImageRect = {5, 5, 5, 5};
    doc.m_ImagePath.clear();
    doc.m_Picture.Release();
    // Version 2 has an empty path and no picture, the opposite case to version 1.
    doc.PushUndoStock();

    doc.RestoreUndoStock(1);
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{1, 2, 60, 30}));
    ASSERT_TRUE(doc.m_Picture.IsLoaded());
    // The 6 by 3 pixels come from the file, independently of the image rectangle restored above.
    EXPECT_EQ(doc.m_Picture.GetImage().size(), QSize(6, 3));
    // Going to a version without a path must also unload the picture that the previous restore
    // loaded.
    doc.RestoreUndoStock(2);
    EXPECT_FALSE(doc.m_Picture.IsLoaded());
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{5, 5, 5, 5}));
}

// Needle points carrying every kind of code come back from a snapshot exactly, as do
// the plain points around them, in every outline.
TEST(UndoStock, NeedlePointsWithEveryCodeComeBackExactly)
{
    CQV518KDoc doc;
    COutline coded = MakeStitchOutline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
    // Point 0 stays plain while points 1 to 5 carry codes, some of them two, so a code restored to
    // the wrong point shows up.
    coded.m_NeedlePoints[1].m_Triggers[3] = CTriggerGroup{0, 1, 40};
    coded.m_NeedlePoints[2].m_PresserHeightSet = 1;
    coded.m_NeedlePoints[2].m_PresserHeight = -3;
    coded.m_NeedlePoints[3].m_SewingSpeedSet = 1;
    coded.m_NeedlePoints[3].m_SewingSpeed = 1800;
    coded.m_NeedlePoints[3].m_Tension = 1u << 4;
    coded.m_NeedlePoints[4].m_AbsTension = 33;
    coded.m_NeedlePoints[4].m_BasteConnection = 1;
    coded.m_NeedlePoints[5].m_CodeFlags = kCodeCutterOn | kCodeTrim;
    doc.AddOutline(coded, false);
    doc.AddOutline(MakeStitchOutline({{100, 100}, {200, 200}}, 3, COutline::kConnectStitch), false);
    const SnapshotFields before = CaptureSnapshotFields(doc);
    doc.PushUndoStock();
    // Three different kinds of damage: a changed code value, a lost point, and a code added to a
    // plain point of the other outline.
    doc.m_Outlines.Edit(0).m_NeedlePoints[1].m_Triggers[3].value = 41;
    doc.m_Outlines.Edit(0).m_NeedlePoints.pop_back();
    doc.m_Outlines.Edit(1).m_NeedlePoints[0].m_Speed = 1u << 1;
    doc.RestoreUndoStock(1);
    ExpectState(before, doc);
    // Compares with the outline as it was built, so this check does not rely on the capture
    // helper.
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, coded.m_NeedlePoints);
}
