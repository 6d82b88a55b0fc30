// The buttonhole's generation: the elements written in their fixed order into the stitch
// file, the tension marks and the cut, the conversion and read-back, and the cutter file.
#include "patterns/PatternButtonhole.h"

#include "patterns/PatternParameterFile.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"

#include <QFile>

#include <algorithm>

// The return value tells whether a record was read, not whether it was taken: an unusable one
// still gives true, with the defaults generated in its place. When no record can be read, the
// defaults are set but Generate does not run.
bool CPPatternANA::Load(const QString& folder)
{
    // The work files of the generation below lie in the same folder unless one was set.
    if (Folder().isEmpty())
        SetFolder(folder);
    SetDefaults();
    const int record = RecordIndex();
    const std::optional<QByteArray> bytes =
        record >= 0 ? ReadParameterRecord(folder, record, stButtonholeParam::kBytes) : std::nullopt;
    if (!bytes)
        return false;
    const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
    // The unpacking is also given the current parameters, which are the defaults at this point, so
    // SetDefaults has to come first.
    const stButtonholeParam block = stButtonholeParam::FromBytes(data, m_Parameters);
    // A record that breaks the ranges, the grids or the feasibility check is not taken:
    // the defaults stand, as for the other patterns.
    if (IsUsable(block))
        m_Parameters = block;
    Generate();
    return true;
}

bool CPPatternANA::Save(const QString& folder)
{
    const int record = RecordIndex();
    return record >= 0 && WriteParameterRecord(folder, record);
}

bool CPPatternANA::Generate()
{
    m_Result.clear();
    m_Preview.clear();
    if (GenerateCore(m_Parameters) != 0) {
        m_Result.clear();
        m_Header = header{};
        return false;
    }
    return true;
}

// Returns 0 on success and -1 on failure. The length passed to FinishGeneration is in bytes, the
// record count times kEmbDataBytes.
int CPPatternANA::GenerateCore(const stButtonholeParam& block)
{
    m_Working = block;
    BlockToRecord();
    int count = 0;
    if (BuildStitchList(count) != 0) {
        m_Result.clear();
        return -1;
    }
    FinishGeneration(count * static_cast<std::int32_t>(kEmbDataBytes), kSeriesPatternUnit);
    return 0;
}

int CPPatternANA::BuildStitchList(int& count)
{
    m_Result.clear();
    // Without a folder the work files would land in whatever folder the process runs in.
    WorkFiles files;
    if (Folder().isEmpty() || !files.Open(Folder()))
        return -1;
    // m_Files points at a local object, so it holds just for the steps down to the read-back and
    // is set to null before files goes out of scope.
    m_Files = &files;
    // The order matters: PlaceCut searches the records and the tie-off index that
    // WriteStitchSequence leaves, and the conversion has to follow the marks to carry them over.
    WriteStitchSequence();
    PlaceCut();
    ConvertToMoveFile();
    count = ReadBackMoveFile();
    m_Files = nullptr;
    if (files.Failed()) {
        m_Result.clear();
        return -1;
    }
    WriteCutFile(m_Working.p02);
    // Both work files are closed and removed with files.
    return 0;
}

// Stores the cutter size as one eight-byte double. If the file cannot be opened it is passed over,
// and the stitch list still counts as built.
void CPPatternANA::WriteCutFile(double cutterSize)
{
    const QString path = Folder() + QStringLiteral("V355N.CUT");
    QFile file;
    if (!platform::OpenRegularFileForUpdate(path, file))
        return;
    ByteWriter out(8);
    out.Double(cutterSize);
    file.write(reinterpret_cast<const char*>(out.Data().data()), static_cast<qint64>(out.Size()));
}

// Sews up the left side, over the rear tack, down the right side and through the front tack. Each
// writer takes the next free index and returns the new one. A mark counted from a section's end
// waits until the next element is written, because its offset can point into that element.
int CPPatternANA::WriteRound(int index, int cycle, bool withStartMark)
{
    const bool odd = m_SideCount % 2 != 0;
    const bool crossed = cycle == 1 && Param(55) == 2;
    const int type = Param(11);
    const auto in = [type](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    index = WriteLeftSide(index, cycle, crossed);
    m_LeftSideEnd = index;
    if (withStartMark && in({1, 2, 3, 4, 5, 8, 11, 14}))
        MarkTensionApply(std::max(m_SewingStart + Param(63), 2));
    index = WriteRearTack(index, cycle, odd);
    m_RearTackEnd = index;
    {
        // m_LeftSideEnd is the index after the side's last record, so an offset of 0 marks the
        // first rear-tack record: a side ending with record 99 gives 100.
        const int at = m_LeftSideEnd + Param(64);
        if (in({10, 12, 13, 15}))
            MarkTensionApply(at);
        else if (in({1, 3, 5, 8}))
            MarkTensionRelease(at);
    }
    index = WriteRightSide(index, cycle, crossed);
    // Here the end is the side's last record itself, one less than the index form used for the
    // other two ends.
    m_RightSideEnd = index - 1;
    {
        m_RearTackEnd = std::max(m_RearTackEnd, m_LeftSideEnd);
        const int at = m_RearTackEnd + Param(65);
        if (in({1, 3, 6, 9}))
            MarkTensionApply(at);
        else if (in({10, 11, 13, 14}))
            MarkTensionRelease(at);
    }
    index = WriteFrontTack(index, cycle);
    {
        m_RightSideEnd = std::max(m_RightSideEnd, m_RearTackEnd);
        const int at = m_RightSideEnd + Param(66);
        if (in({7, 8, 13, 14}))
            MarkTensionApply(at);
        else if (in({1, 2, 6, 12}))
            MarkTensionRelease(at);
    }
    return index;
}

void CPPatternANA::WriteStitchSequence()
{
    m_CutterRecordWritten = false;
    ComputeGeometry();
    const ButtonholeGeometry& g = m_Geo;
    const PitchDivision sides = DividePitch(g.Lz, g.p);
    m_SideCount = sides.count;
    m_SidePitch = sides.step;
    const bool underlays = Param(45) != 0 || Param(46) != 0 || Param(47) != 0;
    // Param(56) counts only when Param(55) is on: 1 sews both sides and then a full round, 2 sews
    // two full rounds, anything else a single round.
    const int m = Param(55) != 0 ? Param(56) : 0;

    int index = WriteStartRecords(0);
    // With a radial front and no underlays, WriteFrontStartRun opens with its own short stitches,
    // so the start backtack is left out.
    if (!(g.front == 1 && !underlays))
        index = WriteStartBacktack(index);
    index = underlays ? WriteUnderlays(index) : WriteFrontStartRun(index);
    m_SewingStart = index - 2;

    if (m == 1) {
        const bool crossed = Param(55) == 2;
        index = WriteLeftSide(index, 1, crossed);
        m_LeftSideEnd = index;
        const int type = Param(11);
        if (type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 8 || type == 11 ||
            type == 14)
            MarkTensionApply(std::max(m_SewingStart + Param(63), 2));
        index = WriteRightSide(index, 1, crossed);
        index = WriteRunAfterFirstSides(index);
        index = WriteRound(index, 2, false);
    } else if (m == 2) {
        index = WriteRound(index, 1, true);
        index = WriteRunBetweenRounds(index);
        m_SewingStart = index - 2;
        index = WriteRound(index, 2, true);
    } else {
        // After underlays the single round runs as cycle 2, which changes the left side's code and
        // keeps the o2 inset off the edges.
        index = WriteRound(index, underlays ? 2 : 1, true);
    }

    index = WriteEndBacktack(index);
    index = WriteReturnRecords(index);
    WriteEndRecord(index);
    MarkEndTensionApply();
}

void CPPatternANA::PlaceCut()
{
    if (!m_Files)
        return;
    const ButtonholeGeometry& g = m_Geo;
    if (!m_CutterRecordWritten) {
        bool placed = false;
        // Walks back from the tie-off to the nearest record that comes within 2.2 of Lf + gR once
        // its y is scaled. With Lf + gR = 12, a y of 193 gives 9.84 + 2.2 = 12.04 and passes,
        // while 192 gives 11.98 and does not.
        for (int i = m_TieOffIndex; i >= 0 && !placed; --i) {
            const WorkRecord record = ReadRecord(i);
            if (static_cast<float>(record.y) * 0.0509621f + 2.2f >= g.Lf + g.gR &&
                (record.code & 0x10) == 0) {
                MarkCutter(i);
                placed = true;
            }
        }
        if (!placed)
            MarkCutter(m_TieOffIndex);
    }
    const bool twoCycle = Param(55) != 0 && Param(56) != 0;
    const bool underlays = Param(45) != 0 || Param(46) != 0 || Param(47) != 0;
    const int operation = Param(44);
    if (!(twoCycle || underlays) || (operation != 2 && operation != 3))
        return;
    // The first run of first-pass records.
    int runStart = -1;
    int runEnd = -1;
    for (int i = 0; i < m_RecordCount; ++i) {
        const bool marked = (ReadRecord(i).code & 0x20) != 0;
        if (marked && runStart < 0)
            runStart = i;
        if (!marked && runStart >= 0) {
            runEnd = i - 1;
            break;
        }
    }
    if (runStart < 0)
        return;
    // A run that lasts to the final record meets no unmarked one, so its end is set here.
    if (runEnd < 0)
        runEnd = m_RecordCount - 1;
    // Takes the last cutter record up to the tie-off, then the first record of the run at least as
    // far along in y. Operation 2 clears the old flag, operation 3 keeps it. The flag is cleared
    // after a match is found, so a run that stays below the cutter's y changes nothing.
    for (int i = m_TieOffIndex; i >= 0; --i) {
        const WorkRecord cutter = ReadRecord(i);
        if ((cutter.flags & kWorkFlagCutter) == 0)
            continue;
        for (int j = runStart; j <= runEnd; ++j) {
            WorkRecord found = ReadRecord(j);
            if (found.y < cutter.y)
                continue;
            if (operation == 2) {
                WorkRecord cleared = cutter;
                cleared.flags = static_cast<std::uint8_t>(cleared.flags & ~kWorkFlagCutter);
                WriteRecord(i, cleared);
            }
            if (j >= 1)
                MarkCutter(j - 1);
            // Record j is read again after the writes above, so that storing it with the new y
            // does not bring back an outdated copy.
            found = ReadRecord(j);
            found.y = cutter.y;
            WriteRecord(j, found);
            break;
        }
        break;
    }
}
