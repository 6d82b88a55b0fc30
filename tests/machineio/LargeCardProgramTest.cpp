// Card programs at the size limit of the intermediate stream: the largest one a CF
// machine's reader takes imports with memory a small multiple of the program, and one
// stitch more is refused with its message, in the import and in the media list alike,
// leaving no work file.
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/StitchPreview.h"
#include "platform/AddressSanitizer.h"
#include "platform/MessageBox.h"
#include "support/ChildCost.h"
#include "support/PlatformSandbox.h"
#include "support/SettleHeap.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#ifdef QV_ADDRESS_SANITIZER
#include <sys/wait.h>
#include <unistd.h>

// The address sanitizer's allocator interface (its header does not come with every
// compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

constexpr const char* kLargeCardModel = R"(head_name = CARD31
type_code = 31
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 50000
max_program_size = 262144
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

// The most stitches whose stream fits the limit: a 66-byte header and a 12-byte record
// for each stitch and for the end, (67,108,864 - 66) / 12 = 5,592,399 records.
constexpr std::size_t kLargestFittingStitches = 5592398;
static_assert(kAllHeaderSize + (kLargestFittingStitches + 1) * kAllRecordSize <= kLargestAllStream);
static_assert(kAllHeaderSize + (kLargestFittingStitches + 2) * kAllRecordSize > kLargestAllStream);

// A type-31 program of that many stitches of (+1, +1) and the end record, as a card
// holds it: 176 bytes of head, 4 bytes a record.
QByteArray LargeCardProgram(std::size_t stitches)
{
    const std::uint32_t area = static_cast<std::uint32_t>(4 * (stitches + 1));
    QByteArray program(static_cast<qsizetype>(176 + area), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(program.data());
    const std::uint8_t head[] = {'V', 'U', 'I', 0, 0x38, 0x6B, 0, 100};
    std::copy(std::begin(head), std::end(head), p);
    const std::uint32_t table[] = {0x30, 0x80, 0xB0, area};
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < 4; ++i)
            p[16 + 4 * e + i] = static_cast<std::uint8_t>(table[e] >> (24 - 8 * i));
    p[115] = 111; // end code 0
    for (std::size_t k = 0; k < stitches; ++k) {
        std::uint8_t* r = p + 176 + 4 * k;
        r[0] = 0xC0;
        r[1] = 0x10; // dx not negative, dy not negative, speed level 0
        r[2] = 1;
        r[3] = 1;
    }
    p[176 + 4 * stitches] = 0x20;
    return program;
}

#ifdef QV_ADDRESS_SANITIZER
// The heap's live bytes while the hooks are in, and their peak.
std::atomic<long long> g_largeLive{0};
std::atomic<long long> g_largePeak{0};

void LargeMallocHook(const volatile void*, std::size_t size)
{
    const long long live = g_largeLive += static_cast<long long>(size);
    long long peak = g_largePeak.load();
    while (live > peak && !g_largePeak.compare_exchange_weak(peak, live)) {
    }
}

void LargeFreeHook(const volatile void* p)
{
    g_largeLive -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
#endif

// The most the heap grew while work ran, in a child process of its own; -1 when the
// child could not report. Under the address sanitizer this counts live allocations
// (freed memory it holds back in quarantine would otherwise pass for the reader's);
// elsewhere the growth of the peak resident size.
long long PeakHeapGrowth(const std::function<int()>& work, int* result)
{
#ifdef QV_ADDRESS_SANITIZER
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    SettleHeapForChild();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        close(fds[0]);
        g_largeLive = 0;
        g_largePeak = 0;
        __sanitizer_install_malloc_and_free_hooks(LargeMallocHook, LargeFreeHook);
        const int value = work();
        const long long out[2] = {value, g_largePeak.load()};
        const bool sent = write(fds[1], out, sizeof out) == static_cast<ssize_t>(sizeof out);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    long long in[2] = {0, -1};
    const ssize_t got = read(fds[0], in, sizeof in);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || got != static_cast<ssize_t>(sizeof in) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    *result = static_cast<int>(in[0]);
    return in[1];
#else
    const ChildCost cost = MeasureInChild(work, result);
    return cost.ok ? cost.peakGrowthKiB * 1024LL : -1;
#endif
}

class LargeCardProgramTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride programFolder{{.program = sandbox.Root() + "program"}};
    CMessageBoxRecorder boxes;
    CIptEptCommonFun common;
    int warning = -1;

    void SetUp() override
    {
        ASSERT_FALSE(common.GetTempFolder().isEmpty());
        const QString machines = sandbox.Root() + "program/Machine/";
        ASSERT_TRUE(QDir().mkpath(machines));
        ASSERT_TRUE(QDir().mkpath(Card()));
        const QString text = sandbox.Root() + "CARD31.txt";
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLargeCardModel);
        f.close();
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, machines + "CARD31.PRM"});
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0) << prmc.readAllStandardError().constData();
        ASSERT_TRUE(common.LoadModelParameters(machines + "CARD31.PRM"));
        stImportExportParam param;
        param.m_dScale = 0.1;
        param.m_strMedia = Card();
        common.SetParam(param);
    }

    QString Card() const { return sandbox.Root() + "card/"; }

    void PutProgram(std::size_t stitches)
    {
        QFile f(Card() + "VRT001.sew");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray program = LargeCardProgram(stitches);
        ASSERT_EQ(f.write(program), program.size());
    }

    QStringList WorkFiles() const
    {
        return QDir(common.m_strWorkFolder)
            .entryList({"*.all", "*.vrt", "FromAll.txt", "*.tmp"}, QDir::Files);
    }
};

} // namespace

// The largest program the stream takes (22.4 MB, 5,592,398 stitches) imports whole. Its
// records are 16 bytes a stitch, four times the program; the import needs little more:
// the program while it converts, then the records, never the stream or its dump whole.
TEST_F(LargeCardProgramTest, LargestProgramImportsWithinASmallMultipleOfItsSize)
{
    ASSERT_NO_FATAL_FAILURE(PutProgram(kLargestFittingStitches));
    const long long programSize = 176 + 4 * (static_cast<long long>(kLargestFittingStitches) + 1);
    int result = -1;
    const long long peak = PeakHeapGrowth(
        [&] {
            CStitchDataArray records;
            int childWarning = -1;
            if (!common.ImportData(Card(), "VRT001.sew", "01", &records, &childWarning) || childWarning != 0)
                return 1;
            if (records.size() != kLargestFittingStitches + 1 || records.front().code != 32 ||
                records.front().dx != 1 || records.front().dy != 1 || records.back().code != 4 ||
                records[kLargestFittingStitches - 1].code != 32 || !boxes.Boxes().empty())
                return 2;
            return 0;
        },
        &result);
    ASSERT_GE(peak, 0) << "the child did not report";
    RecordProperty("peakHeapGrowth", std::to_string(peak));
    RecordProperty("programSize", std::to_string(programSize));
    EXPECT_EQ(result, 0);
    EXPECT_LT(peak, 6 * programSize) << "peak heap growth " << peak << " bytes for a program of "
                                     << programSize;
    EXPECT_GT(peak, 4 * programSize) << "the records alone take four times the program";
}

// One stitch more: the stream would pass its limit. The import says so, counts as
// failed (warning flag 1), adds nothing and leaves no work file; the media list shows
// the same message for the program instead of its picture.
TEST_F(LargeCardProgramTest, ProgramPastTheStreamLimitIsRefusedWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(PutProgram(kLargestFittingStitches + 1));
    CStitchDataArray records(1);
    EXPECT_FALSE(common.ImportData(Card(), "VRT001.sew", "01", &records, &warning));
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(records.size(), 1u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Stitch number exceeded."));
    EXPECT_EQ(boxes.Boxes()[0].text, ConvertErrorText(kAllStreamTooLong));
    EXPECT_EQ(WorkFiles(), QStringList()) << "no work file is left behind";
    EXPECT_TRUE(QFile::exists(Card() + "VRT001.sew"));

    CPreviewImageList pictures;
    QString endCode, count, size, error;
    int picture = 0;
    int notAvailable = 0;
    EXPECT_FALSE(common.ReadProgramForPreview(Card(), "01", pictures, endCode, count, size, &picture, error,
                                              &notAvailable));
    EXPECT_EQ(error, QStringLiteral("Stitch number exceeded."));
    EXPECT_EQ(picture, -1);
    EXPECT_EQ(count, QStringLiteral("-----"));
    EXPECT_EQ(WorkFiles(), QStringList());
}
