// Stitch records through the whole format layer: stream, program file, stream again
// and stitch records.
#include "FormatTesting.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// The writing and the reading side each get this same head, so the 0.5 scale and the 1000 by 600
// area agree in both directions. Fields not set here stay zero through the value initialisation.
stMachineParamHead RoundTripHead(int typeCode)
{
    stMachineParamHead head{};
    head.typeCode = typeCode;
    head.scaleX = 0.5f;
    head.scaleY = 0.5f;
    head.areaRight = 1000;
    head.areaBottom = 600;
    return head;
}

} // namespace

// Each case goes from records to a stream, to the program file of its type, to a second stream and
// back to records. The final comparison is exact, so a code that a type cannot keep must be left
// out of its input list.
TEST(StitchRecordRoundTrip, CodesEachProgramTypeKeepsComeBackUnchanged)
{
    PlatformSandbox sandbox;
    // Trim and presser before a feed, speeds between stitches, stitch options; CF
    // programs also keep needle stops of stitches and cuts.
    const CStitchDataArray common = {S(16, 100, -50), S(1700), S(803),     S(16, -30, 40),
                                     S(32, 5, 5),     S(302),  S(32, 3, 3)};
    const CStitchDataArray tail = {S(32, -4, 2), S(500), S(16, 0, 200), S(1102), S(32, 1, 1), S(4)};
    CStitchDataArray cf = common;
    for (const stStitchData& r : {S(1101), S(1621, 0, 0, 2)})
        cf.push_back(r);
    // The needle stop 1101 and the trigger 1621 with value 2 land between the shared first part
    // and the tail, which gives them moves on both sides.
    cf.insert(cf.end(), tail.begin(), tail.end());
    CStitchDataArray floppy = common;
    floppy.insert(floppy.end(), tail.begin(), tail.end());
    // Only type 12 keeps presser levels.
    CStitchDataArray floppy11 = floppy;
    std::erase_if(floppy11, [](const stStitchData& r) { return r.code == 803; });

    struct Case
    {
        int type;
        // A reference is enough, since the three lists are declared before the loop and outlive
        // every case.
        const CStitchDataArray& records;
    };
    for (const Case& c : {Case{31, cf}, Case{34, cf}, Case{12, floppy}, Case{11, floppy11}}) {
        SCOPED_TRACE(c.type);
        CIptEptCommonFun out;
        out.m_head = RoundTripHead(c.type);
        out.m_param.m_dScale = 0.5;
        out.m_param.m_ptStart = CPoint(10, -20);
        out.m_param.m_hoop.m_Left = -100;
        out.m_param.m_hoop.m_Top = -100;
        out.m_param.m_hoop.m_Right = 100;
        out.m_param.m_hoop.m_Bottom = 100;
        // Chooses end code 3 before the header is written; the reader must report it as
        // m_nLastEndCode at the end.
        out.GetEndCodeText(3, true);
        ByteWriter stream;
        out.WriteAllStartHeader(stream);
        out.WriteAllFile(stream, c.records);

        std::vector<std::uint8_t> program;
        std::vector<std::uint8_t> back;
        // Types 11 and 12 take the floppy converters, 31 and 34 the CF ones.
        if (c.type < 31) {
            ASSERT_EQ(ConvertAllToVrtFloppy(stream.Data(), program, out.m_head), kVrtOk);
            ASSERT_EQ(ConvertVrtFloppyToAll(program, back, out.m_head, 0.5, 1), kVrtOk);
        } else {
            ASSERT_EQ(ConvertAllToVrtCf(stream.Data(), program, out.m_head), kVrtOk);
            ASSERT_EQ(ConvertVrtCfToAll(program, back, out.m_head, 0.5, 0), kVrtOk);
        }

        CIptEptCommonFun in;
        in.GetTempFolder();
        in.m_head = RoundTripHead(c.type);
        ByteReader reader(back);
        // The header has to be read first, because ReadAllFile goes on from where the same reader
        // stopped.
        ASSERT_TRUE(in.ReadAllHeaderInfo(reader));
        CStitchDataArray read;
        ASSERT_TRUE(in.ReadAllFile(reader, read));
        EXPECT_EQ(read, c.records);
        EXPECT_EQ(in.m_param.m_ptStart, CPoint(10, -20));
        EXPECT_EQ(in.m_param.m_dScale, 0.5);
        EXPECT_EQ(in.m_nLastEndCode, 3);
    }
}
