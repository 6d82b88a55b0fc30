#include "check/ProcessStatus.h"
#include "document/DocumentStrings.h"
#include "document/QV518KDoc.h"
#include "model/DesignLimits.h"
#include "platform/MessageBox.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

// What a refused edit needs of memory beyond the design: a design of all it may hold,
// 2,000,000 needle points in 10,000 lines of punch points (313 mm, 157 needle points
// each, with a stitch-only outline making up the rest), every outline selected and dragged to one and
// a half times its width with the pitch kept (Generate All on), which the limit refuses.
// Printed: the design's own memory (resident size it added), the edit's peak above the
// resident size before it (VmHWM, started again just before) and what stays in use after
// it (resident size after against before). Exit status 1 when the edit was not refused
// once, or when the peak passes `limit` times the design's memory (argument 1, default
// 1) or what stays passes `kept` MiB (argument 2, default 16).

namespace {

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.0;
    const long keptLimitKiB = (argc > 2 ? std::atol(argv[2]) : 16) * 1024;
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    doc.OnNewDocument();
    auto view = std::make_unique<CQV518KView>(doc);
    view->resize(800, 600);
    view->show();
    view->OnInitialUpdate();
    view->m_AutoGenerate = true;
    const long empty = StatusKiB("VmRSS:");

    constexpr int kLines = 10'000;
    std::size_t held = 0;
    for (int k = 0; k < kLines; ++k) {
        COutline line;
        line.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
        const int y = -30000 + (k % 3000) * 20;
        const int x = -20000 + (k / 3000) * 200;
        line.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + 25000, y, PP_LINE)};
        line.m_EndIndex = 1;
        line.UpdateGeometry();
        line.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
        held += line.m_NeedlePoints.size();
        doc.AddOutline(std::move(line), false);
    }
    if (held < kMaxDesignNeedlePoints) {
        COutline rest;
        rest.m_DataType = COutline::kDataStitchOnly;
        rest.m_NeedlePoints.resize(kMaxDesignNeedlePoints - held);
        for (std::size_t i = 0; i < rest.m_NeedlePoints.size(); ++i) {
            rest.m_NeedlePoints[i].x = -32000 + static_cast<int>(i % 16000) * 4;
            rest.m_NeedlePoints[i].y = 31000 + static_cast<int>(i / 16000) * 4;
        }
        rest.UpdateGeometry();
        doc.AddOutline(std::move(rest), false);
    }
    doc.PushUndoStock();
    const std::size_t points = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
    const long design = StatusKiB("VmRSS:") - empty;

    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    for (int k = 0; k < kLines; ++k)
        view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(k));
    CDataEditor& editor = view->m_DataEditor;
    editor.GetSelectionRect(view->m_PrevTrackerRect, true, true);
    view->m_Tracker.m_rect = view->m_PrevTrackerRect;
    view->m_Tracker.m_rect.right += view->m_Tracker.m_rect.Width() / 2;

    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    bool refused = false;
    editor.ResizeSelection(false, true, 1.0, 1.0, &refused);
    const long peak = StatusKiB("VmHWM:") - before;
    const long kept = StatusKiB("VmRSS:") - before;
    std::printf("design: %zu needle points in %zu outlines, %ld KiB\n", points, doc.m_Outlines.size(),
                design);
    std::printf("refused drag resize of every line: %s, %zu box(es); peak above the design %ld KiB (%.2f of "
                "it), in use after it %ld KiB\n",
                refused ? "refused" : "TAKEN", boxes.Boxes().size(), peak,
                design > 0 ? static_cast<double>(peak) / static_cast<double>(design) : 0.0, kept);
    const bool ok = refused && boxes.Boxes().size() == 1 && static_cast<double>(peak) <= limit * design &&
                    kept <= keptLimitKiB;
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
