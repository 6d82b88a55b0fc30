// Instructions of a small edit's step in a design at the limit: 20,000 stitch-only
// outlines of 100 needle points (2,000,000 in all), one of them moved by the arrow key as
// the user moves it (the key to the view: the move, its history step, the windows told),
// and the document's own part of the step (PushUndoStock in a document no view shows,
// after one outline changed): the version made and installed. A version keeps what the
// edit changed and shares the rest with the version before it: where each step packed a
// copy of the whole design, that copy alone took 84 million instructions at the limit
// and the key 130 million; the version now takes 1.2 million and the key 12 million
// (the status bar counts an outline as its version stands from the version's own count,
// where it walked all two million points, 42 million, after every change). Each section
// checks that the outline moved, that the one beside it did not, and that one step of
// the history was made.
#include "count/Count.h"
#include "document/DesignVersion.h"
#include "document/QV518KDoc.h"
#include "model/DesignLimits.h"
#include "view/QV518KView.h"
#include "view/ToolState.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <memory>

namespace {

void Key(CQV518KView& view, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

// A design of `outlines` stitch-only outlines of 100 needle points in rows of 200, shown
// in a view at fit-to-window zoom, the history started with it.
struct Design
{
    explicit Design(int outlines)
    {
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(800, 600);
        view->show();
        view->OnInitialUpdate();
        for (int k = 0; k < outlines; ++k) {
            COutline outline;
            outline.m_DataType = COutline::kDataStitchOnly;
            outline.m_Color = 1;
            outline.m_NeedlePoints.resize(100);
            for (int i = 0; i < 100; ++i) {
                CNeedlePoint& p = outline.m_NeedlePoints[static_cast<std::size_t>(i)];
                p.x = -24000 + (k % 200) * 240 + (i % 10) * 20;
                p.y = -24000 + (k / 200) * 480 + (i / 10) * 44;
                p.m_Color = 1;
                p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            }
            outline.UpdateGeometry();
            doc.AddOutline(std::move(outline), false);
        }
        doc.PushUndoStock();
        view->FitToWindow();
    }
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// One arrow-key move of the outline in the middle of `design`, from a painted view, after
// one uncounted move (as every move but the editor's first meets the state it leaves).
bool CountStep(const char* label, double figure, Design& design)
{
    CQV518KDoc& doc = design.doc;
    CQV518KView& view = *design.view;
    const std::size_t middle = doc.m_Outlines.size() / 2;
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_Selecter.m_aSelection.clear();
    view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(middle));
    Key(view, Qt::Key_Left);
    QApplication::processEvents();
    view.viewport()->repaint();
    const CNeedlePoint moved = doc.m_Outlines[middle]->m_NeedlePoints.front();
    const CNeedlePoint beside = doc.m_Outlines[middle + 1]->m_NeedlePoints.front();
    const int index = doc.m_UndoIndex;
    const auto stepped = [&] {
        // A step is 0.1 mm: 4 view units, 8 model units at the default scale.
        const CNeedlePoint& now = doc.m_Outlines[middle]->m_NeedlePoints.front();
        const CNeedlePoint& besideNow = doc.m_Outlines[middle + 1]->m_NeedlePoints.front();
        const bool ok = now.x == moved.x + 8 && now.y == moved.y && besideNow.x == beside.x &&
                        besideNow.y == beside.y && doc.m_UndoIndex == index + 1 &&
                        doc.HistorySize() == index + 1;
        if (!ok)
            std::printf("%s: the outline did not move by one step, or the move made no step of its own\n",
                        label);
        return ok;
    };
    return count::Section(
        label, "step", figure, 1,
        [&] {
            Key(view, Qt::Key_Right);
            return true;
        },
        stepped);
}

// The document's own part of a step: one outline in the middle of the design moved by
// 8 model units (outside the count), then made the next version of the design.
bool CountVersion(const char* label, double figure, CQV518KDoc& doc)
{
    const std::size_t middle = doc.m_Outlines.size() / 2 + 1;
    const CNeedlePoint before = doc.m_Outlines[middle]->m_NeedlePoints.front();
    const int index = doc.m_UndoIndex;
    COutline& outline = doc.m_Outlines.Edit(middle);
    for (CNeedlePoint& p : outline.m_NeedlePoints)
        p.x += 8;
    outline.UpdateGeometry();
    const auto stepped = [&] {
        const CDesignVersion& version = doc.HistoryVersion(doc.m_UndoIndex);
        const COutline stored = (*version.outlines[middle]).Make();
        const bool ok = doc.m_UndoIndex == index + 1 && doc.HistorySize() == index + 1 &&
                        !doc.m_Outlines.Changed() && stored.m_NeedlePoints.front().x == before.x + 8 &&
                        version.outlines[middle - 1] == doc.HistoryVersion(index).outlines[middle - 1];
        if (!ok)
            std::printf("%s: the version does not hold the moved outline, or shares not the rest\n", label);
        return ok;
    };
    return count::Section(
        label, "step", figure, 1,
        [&] {
            doc.PushUndoStock();
            return true;
        },
        stepped);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Design limit(20'000);
    bool ok = CQV518KDoc::CountOutlines(limit.doc.m_Outlines).needlePoints == kMaxDesignNeedlePoints &&
              CountStep("step-at-limit", 11.9e6, limit);
    limit.view.reset();
    return CountVersion("version-at-limit", 1.19e6, limit.doc) && ok ? 0 : 1;
}
