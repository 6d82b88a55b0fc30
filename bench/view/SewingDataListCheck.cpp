#include "check/PairedThreadTime.h"
#include "controls/ListCtrl.h"
#include "document/QV518KDoc.h"
#include "frame/dialogs/SewingDataListDlg.h"
#include "model/Outline.h"
#include "platform/FileAccess.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// A floor: fails (exit status 1) when opening the Sewing Data List on an outline of 20,000
// needle points (the dialog made, shown, its list filled with number, position and code
// texts, then closed and destroyed) takes more than the given ratio (default 4) times
// filling a bare QTableWidget with the same texts (made, filled, destroyed), timed in
// one run as PairedThreadTimes does. Every tenth point has a trim, every twenty-fifth a
// speed level. It takes 1.3 to 1.85, both sides' times moving two to three times with
// the state of the machine (the widgets' rows, fonts and heap), and not always together.

namespace {

constexpr int kPoints = 20000;
constexpr int kColumns = 8;

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 4.0;

    CQV518KDoc doc;
    doc.OnNewDocument();
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < kPoints; ++i) {
        CNeedlePoint p;
        p.x = (i % 200) * 37 - 3700;
        p.y = (i / 200) * 41 - 2000;
        if (i % 10 == 0)
            p.m_CodeFlags |= kCodeTrim;
        if (i % 25 == 0)
            p.m_Speed = 0x08;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    doc.AddOutline(outline, false);
    CQV518KView view(doc);
    view.resize(800, 600);
    view.OnInitialUpdate();
    view.m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));

    std::vector<QString> texts; // row by row, kColumns each
    bool filled = false;
    const auto open = [&] {
        auto dialog = std::make_unique<CDispSewingDataDlg>();
        dialog->m_pView = &view;
        dialog->m_dScale = doc.m_Scale;
        dialog->show();
        if (!filled) {
            const gxListCtrl& list = *dialog->m_List;
            for (int r = 0; r < list.rowCount(); ++r)
                for (int c = 0; c < kColumns; ++c)
                    texts.push_back(list.GetItemText(r, c));
            filled = true;
        }
        dialog->close(); // Cancel: the template back, nothing changed
    };
    const auto bare = [&] {
        auto table = std::make_unique<QTableWidget>();
        table->setColumnCount(kColumns);
        table->setRowCount(kPoints);
        for (int r = 0; r < kPoints; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const QString& text = texts[size_t(r) * kColumns + size_t(c)];
                if (!text.isEmpty())
                    table->setItem(r, c, new QTableWidgetItem(text));
            }
    };
    open(); // the texts the bare table gets
    if (texts.size() != size_t(kPoints) * kColumns) {
        std::printf("the list showed %zu cells, expected %d\n", texts.size(), kPoints * kColumns);
        return 1;
    }
    const ThreadTimes times = PairedThreadTimes(open, bare);
    const double ratio = times.ratio;
    std::printf("opening the sewing data list on %d needle points, thread processor time: %.2f ms; filling a "
                "bare QTableWidget with the same texts %.2f ms; ratio %.2f (limit %.2f)\n",
                kPoints, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
