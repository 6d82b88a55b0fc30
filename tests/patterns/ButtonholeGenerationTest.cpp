// The buttonhole's generation through the machine-unit work files: the program, the
// records read back, the cut and its file, the work files' failures, the twenty shapes.
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternFactory.h"
#include "patterns/PatternParameterFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ButtonholeGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Folder = m_Dir.path() + QLatin1Char('/');
    }

    // A shape of that kind at its defaults, with one change, generated.
    std::unique_ptr<CPPatternANA> Make(int kind, void (*change)(stButtonholeParam&) = nullptr)
    {
        std::unique_ptr<CPPattern> made = CreateButtonholePattern(kind);
        std::unique_ptr<CPPatternANA> hole(static_cast<CPPatternANA*>(made.release()));
        hole->SetFolder(m_Folder);
        hole->SetDefaults();
        if (change)
            change(hole->Parameters());
        return hole;
    }

    bool WorkFilesGone() const
    {
        return !QFile::exists(m_Folder + QStringLiteral("V355NXJ.tmp")) &&
               !QFile::exists(m_Folder + QStringLiteral("V355NGK.tmp"));
    }

    QTemporaryDir m_Dir;
    QString m_Folder;
};

int CountCode(const std::vector<EMBDATA>& records, std::uint8_t code)
{
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [code](const EMBDATA& r) { return r.code == code; }));
}

} // namespace

TEST_F(ButtonholeGenerationTest, EveryShapeGeneratesWithItsDefaults)
{
    for (int kind = 4; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        auto hole = Make(kind);
        ASSERT_TRUE(hole->Generate());
        const header head = hole->Header();
        EXPECT_EQ(head.format, 4);
        EXPECT_EQ(head.unit, 0.02500000037252903);
        EXPECT_EQ(head.length, static_cast<int>(30 * hole->Records().size()));
        EXPECT_EQ(hole->PreviewRecords().size(), hole->Records().size());
        EXPECT_GT(CountCode(hole->Records(), kEmbStitch), 20);
        // One cut, at the centre search's place, and no record for the end.
        int cuts = 0;
        for (const EMBDATA& r : hole->Records())
            cuts += r.code == kEmbFunction && r.flagA == 1;
        EXPECT_EQ(cuts, 1);
        EXPECT_TRUE(WorkFilesGone());
        // The program: origin, first feed, ..., the feed home, the end.
        const std::vector<WorkRecord>& program = hole->Program();
        ASSERT_GE(program.size(), 4u);
        EXPECT_EQ(program.front(), WorkRecord{});
        EXPECT_EQ(program[1].code, kWorkFeed);
        EXPECT_EQ(program.back().code, kWorkEnd);
        EXPECT_EQ(program[program.size() - 2].code, kWorkFeed);
        EXPECT_EQ(program[program.size() - 2].x, 0);
        EXPECT_EQ(program[program.size() - 2].y, 0);
    }
}
