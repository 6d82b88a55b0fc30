// Opening the Read From Machine Media dialog on a card folder of 99 programs of 2,000
// stitches each, previews included, must stay within the given ratio (2) of converting
// and drawing the same programs without the dialog: reading each file, converting it
// to the stream, drawing its picture and making its list texts. Thread processor time,
// the median of the ratios of rounds taken in turns (check/PairedThreadTime.h).
//
// Arguments: the qv_prmc program and the ratio.
#include "check/PairedThreadTime.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "media/MediaCheckModel.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// Converts one generated program to the card format, saves the same bytes as 99 files in a sandbox
// folder, and times two lambdas over that folder. One initialises the dialog; the other reads,
// converts and draws the files itself, starting from a copy of the model loaded here. The settings
// must be saved before the timing, since the dialog is handed only a model name. The exit status
// is 2 when the setup fails, 1 when a count or the ratio is off, and 0 otherwise.
constexpr int kPrograms = 99;
constexpr int kStitches = 2000;

constexpr const char* kModel = R"(head_name = CARD31
type_code = 31
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 20000
max_program_size = 1000000
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -1100 -500 1100 500
media_code = 1
cf_text = CF
)";

// A zigzag of kStitches stitches after one feed.
CStitchDataArray Design()
{
    CStitchDataArray records;
    stStitchData feed;
    feed.code = 16;
    feed.dx = 50;
    records.push_back(feed);
    for (int i = 0; i < kStitches; ++i) {
        stStitchData s;
        s.code = 32;
        // The sign of dx flips every 20 stitches, so x runs out 20 * 3 = 60 units and comes back.
        // A pair of dy values nets 15 - 14 = 1, so the 2,000 stitches climb 1,000 units in total.
        s.dx = (i % 40 < 20) ? 3 : -3;
        s.dy = (i % 2 == 0) ? 15 : -14;
        records.push_back(s);
    }
    stStitchData end;
    end.code = 4;
    records.push_back(end);
    return records;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <qv_prmc> <ratio>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const double limit = std::atof(argv[2]);
    const MediaCheckModel sandbox(QString::fromLocal8Bit(argv[1]), "CARD31", kModel);
    if (!sandbox.Ok())
        return 2;
    const QString programFolder = sandbox.ProgramFolder();

    CIptEptCommonFun model;
    model.GetTempFolder();
    if (!model.LoadModelParameters(programFolder + "Machine/CARD31.PRM"))
        return 2;
    // Set after the load so that the load cannot replace it; the copy made in the bare lambda
    // carries it into ConvertVrtCfToAll.
    model.m_param.m_dScale = 0.1;
    ByteWriter stream;
    model.WriteAllStartHeader(stream);
    model.WriteAllFile(stream, Design());
    std::vector<std::uint8_t> file;
    if (ConvertAllToVrtCf(stream.Data(), file, model.m_head) != kVrtOk)
        return 2;
    const QString card = sandbox.Root() + "card/";
    QDir().mkpath(card);
    for (int n = 1; n <= kPrograms; ++n)
        if (!SaveFileAtomically(
                card + QString::asprintf("VRT0%02d.sew", n),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()))))
            return 2;
    // The card folder has to reach the dialog through these settings, because the timed lambda
    // sets nothing but the model name.
    model.SaveLastSettings("CARD31", card, QString(), true);

    int shown = 0;
    const auto dialog = [&] {
        CImportFromMachineDlg dlg;
        dlg.m_strModel = "CARD31";
        dlg.OnInitDialog();
        shown = dlg.ProgramList()->RowCount();
    };
    int drawn = 0;
    const auto bare = [&] {
        // A fresh copy and picture list per round, and drawn back to 0, keep rounds alike: the
        // count checked at the end is that of the last round, not a sum.
        CIptEptCommonFun common = model;
        CPreviewImageList pictures;
        drawn = 0;
        for (int n = 1; n <= kPrograms; ++n) {
            const std::optional<QByteArray> bytes =
                ReadRegularFile(card + QString::asprintf("VRT0%02d.sew", n));
            // A file that cannot be read is left out of drawn, which makes the count check below
            // fail the run.
            if (!bytes)
                continue;
            std::vector<std::uint8_t> all;
            ConvertVrtCfToAll({reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                               static_cast<std::size_t>(bytes->size())},
                              all, common.m_head, common.m_param.m_dScale, 0);
            int stitches = 0;
            common.DrawStitchPreview(all, pictures, &stitches);
            QString endCode, count, size;
            common.FormatDataSizeText(all, endCode, count, size);
            drawn += stitches > 0 ? 1 : 0;
        }
    };
    const ThreadTimes times = PairedThreadTimes(dialog, bare);
    const double ratio = times.ratio;
    std::printf("read dialog on %d programs of %d stitches: %.1f ms; converting and drawing them: %.1f ms; "
                "ratio %.2f (limit %.2f)\n",
                shown, kStitches, times.first, times.second, ratio, limit);
    // Tested before the ratio, since a dialog that listed too few programs would look fast and
    // could pass on time alone.
    if (shown != kPrograms || drawn != kPrograms) {
        std::fprintf(stderr, "listed %d, drawn %d of %d\n", shown, drawn, kPrograms);
        return 1;
    }
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
