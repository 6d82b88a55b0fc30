// Instructions of the Read From Machine Media dialog, a program each: opening it on a
// card folder of programs of 2,000 stitches (each file found, read, converted and its
// picture drawn), and listing UTP folders of 100 and of 400 programs of 200 stitches
// named in lower case (each row's file found ignoring case, read and drawn), whose
// figures must be alike: a listing grows linearly with its folder.
#include "count/Count.h"
#include "count/StitchRecords.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "media/MediaCheckModel.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using countrecords::Zigzag;

constexpr int kCardPrograms = 20;
constexpr int kCardStitches = 2000;
constexpr int kSmallFolder = 100;
constexpr int kLargeFolder = 400;

constexpr const char* kCardModel = R"(head_name = CARD31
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

constexpr const char* kUtpModel = R"(head_name = UTP41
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

// The dialog, made and opened as the editor opens it (on the folder last used).
bool CountCardFolder(const char* compiler)
{
    const MediaCheckModel sandbox(QString::fromLocal8Bit(compiler), "CARD31", kCardModel);
    if (!sandbox.Ok())
        return false;
    CIptEptCommonFun model;
    model.GetTempFolder();
    if (!model.LoadModelParameters(sandbox.ProgramFolder() + "Machine/CARD31.PRM"))
        return false;
    model.m_param.m_dScale = 0.1;
    ByteWriter stream;
    model.WriteAllStartHeader(stream);
    model.WriteAllFile(stream, Zigzag(kCardStitches));
    std::vector<std::uint8_t> file;
    if (ConvertAllToVrtCf(stream.Data(), file, model.m_head) != kVrtOk)
        return false;
    const QString card = sandbox.Root() + "card/";
    QDir().mkpath(card);
    for (int n = 1; n <= kCardPrograms; ++n)
        if (!platform::SaveFileAtomically(
                card + QString::asprintf("VRT0%02d.sew", n),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()))))
            return false;
    model.SaveLastSettings("CARD31", card, QString(), true);
    int shown = 0;
    const auto open = [&] {
        CImportFromMachineDlg dlg;
        dlg.m_strModel = "CARD31";
        dlg.OnInitDialog();
        shown = dlg.ProgramList()->RowCount();
        return shown == kCardPrograms;
    };
    return open() && count::Section("read-dialog", "program", 4'140'000, kCardPrograms, open);
}

// The dialog that lists the folder it is given.
class ListingDlg : public CImportFromMachineDlg
{
public:
    QString folder;

protected:
    QString AskFolder(const QString&) override { return folder; }
};

bool CountListings(const char* compiler)
{
    const MediaCheckModel sandbox(QString::fromLocal8Bit(compiler), "UTP41", kUtpModel);
    if (!sandbox.Ok())
        return false;
    CUTPFile file;
    file.SetStitchData(Zigzag(200));
    file.SetComment(QStringLiteral("listing"));
    const QString made = sandbox.Root() + "made/";
    QDir().mkpath(made);
    if (file.WriteFile(kUtpTypeStitch, 1 << 20, made, QStringLiteral("UTPS0001")) != kUtpOk)
        return false;
    QFile written(made + "UTPS0001.sew");
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray program = written.readAll();
    // "utps0000.sew" on: three digits at least.
    const auto folder = [&](const char* name, int count) {
        const QString path = sandbox.Root() + name + "/";
        QDir().mkpath(path);
        for (int n = 0; n < count; ++n)
            if (!platform::SaveFileAtomically(path + QString::asprintf("utps0%03d.sew", n), program))
                return QString();
        return path;
    };
    const QString small = folder("small", kSmallFolder);
    const QString large = folder("large", kLargeFolder);
    if (small.isEmpty() || large.isEmpty())
        return false;
    // A dialog of its own for each listing: its pictures are kept for its life.
    const auto list = [](const QString& path, int rows) {
        ListingDlg dlg;
        dlg.m_strModel = "UTP41";
        dlg.OnInitDialog();
        dlg.folder = path;
        dlg.OnBrowse();
        return dlg.ProgramList()->RowCount() == rows;
    };
    return list(small, kSmallFolder) &&
           count::Section("list-folder", "program", 1'640'000, kSmallFolder,
                          [&] { return list(small, kSmallFolder); }) &&
           count::Section("list-folder-4x", "program", 1'570'000, kLargeFolder,
                          [&] { return list(large, kLargeFolder); });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    bool ok = CountCardFolder(QV_PARAMETER_COMPILER);
    ok = CountListings(QV_PARAMETER_COMPILER) && ok;
    count::Ratio("list-folder-growth", "list-folder-4x", "list-folder", 0.96);
    return ok ? 0 : 1;
}
