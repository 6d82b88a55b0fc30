// Listing a UTP folder in the Read From Machine Media dialog must grow about linearly
// with its files: 4,000 files within the given ratio (6) of the listing of 1,000
// (linear is 4). Every file is a real program of 200 stitches named in lower case:
// "utps0000.sew" to "utps0999.sew", and in the larger folder "utps01000.sew" to
// "utps03999.sew" besides. Each is a row (by the last three characters of its title),
// each row's file is found ignoring case and read and drawn. Thread processor time,
// the median of the ratios of rounds taken in turns (check/PairedThreadTime.h).
//
// Arguments: the qv_prmc program and the ratio.
#include "check/PairedThreadTime.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/formats/UtpFile.h"
#include "media/MediaCheckModel.h"
#include "platform/FileAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 4000;

constexpr const char* kModel = R"(head_name = UTP41
type_code = 41
program_count = 999
first_program_number = 1
table_base_flag = 0
max_stitch_count = 50000
max_program_size = 1000000
scale_x = 0.05
scale_y = 0.05
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -1100 -500 1100 500
media_code = 1
cf_text = UTP
)";

stStitchData Record(int code, int dx, int dy)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// A folder of count programs: "utps0" + the number (three digits at least) + ".sew".
bool MakeFolder(const QString& folder, const QByteArray& program, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int n = 0; n < count; ++n)
        if (!platform::SaveFileAtomically(folder + QString::asprintf("utps0%03d.sew", n), program))
            return false;
    return true;
}

// The dialog that lists its folders.
class ListingDlg : public CImportFromMachineDlg
{
public:
    QString folder;

protected:
    QString AskFolder(const QString&) override { return folder; }
};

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
    const MediaCheckModel sandbox(QString::fromLocal8Bit(argv[1]), "UTP41", kModel);
    if (!sandbox.Ok())
        return 2;

    CStitchDataArray records{Record(16, 40, 40)};
    for (int i = 0; i < 200; ++i)
        records.push_back(Record(32, i % 2 == 0 ? 30 : -30, 4));
    records.push_back(Record(4, 0, 0));
    CUTPFile file;
    file.SetStitchData(records);
    file.SetComment(QStringLiteral("listing"));
    const QString made = sandbox.Root() + "made/";
    QDir().mkpath(made);
    if (file.WriteFile(kUtpTypeStitch, 1 << 20, made, QStringLiteral("UTPS0001")) != kUtpOk)
        return 2;
    QFile written(made + "UTPS0001.sew");
    if (!written.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = written.readAll();
    const QString small = sandbox.Root() + "small/", large = sandbox.Root() + "large/";
    if (!MakeFolder(small, bytes, kSmall) || !MakeFolder(large, bytes, kLarge))
        return 2;

    // A dialog of its own for each listing: its pictures are kept for its life.
    int smallRows = 0, largeRows = 0;
    const auto list = [&](const QString& folder, int& rows) {
        ListingDlg dlg;
        dlg.m_strModel = "UTP41";
        dlg.OnInitDialog();
        dlg.folder = folder;
        dlg.OnBrowse();
        rows = dlg.ProgramList()->RowCount();
    };
    const ThreadTimes times =
        PairedThreadTimes([&] { list(large, largeRows); }, [&] { list(small, smallRows); });
    const double ratio = times.ratio;
    std::printf("listing %d programs: %.1f ms; %d programs: %.1f ms; ratio %.2f (limit %.2f, linear 4)\n",
                largeRows, times.first, smallRows, times.second, ratio, limit);
    if (smallRows != kSmall || largeRows != kLarge) {
        std::fprintf(stderr, "listed %d and %d rows\n", smallRows, largeRows);
        return 1;
    }
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
