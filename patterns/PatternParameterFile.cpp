/*
 * Maps pattern kinds to their places in the parameter file and builds a fresh file of defaults.
 * One table gives the kind of each record, and the reverse lookup searches it, so the two
 * directions cannot disagree. For example, record 4 holds kind 18, while kind 4 is in record 18,
 * at byte 5472.
 */
#include "patterns/PatternParameterFile.h"

#include "patterns/Pattern.h"
#include "patterns/PatternFactory.h"
#include "platform/FileAccess.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace {

// Kinds in record order: the pattern list's insertion order.
constexpr std::array<int, kPatternKindCount> kKindOfRecord = {0,  1, 2,  3, 18, 6,  10, 14, 22, 19, 11, 15,
                                                              23, 7, 16, 8, 12, 20, 4,  17, 9,  13, 21, 5};

} // namespace

QString PatternParameterFilePath(const QString& folder)
{
    return folder + QLatin1String(kPatternParameterFileName);
}

int PatternKindOfRecord(int record)
{
    if (record < 0 || record >= kPatternKindCount)
        return -1;
    return kKindOfRecord[static_cast<std::size_t>(record)];
}

int PatternRecordOfKind(int kind)
{
    for (int record = 0; record < kPatternKindCount; ++record)
        if (kKindOfRecord[static_cast<std::size_t>(record)] == kind)
            return record;
    return -1;
}

bool CreatePatternParameterFile(const QString& folder)
{
    // Starting from zeros is what leaves a zero record for a kind the factory cannot create.
    QByteArray bytes(static_cast<qsizetype>(kPatternParameterFileBytes), '\0');
    CPPatternFactory factory;
    for (int record = 0; record < kPatternKindCount; ++record) {
        CPPattern* pattern = factory.Create(PatternKindOfRecord(record));
        if (!pattern)
            continue;
        pattern->SetDefaults();
        const std::vector<std::uint8_t> block = pattern->RecordBytes();
        // Copies a full record whatever the block's length, so RecordBytes must return at least
        // kPatternRecordBytes bytes, padding included.
        std::memcpy(bytes.data() + static_cast<qsizetype>(kPatternRecordBytes) * record, block.data(),
                    kPatternRecordBytes);
        factory.Delete();
    }
    return platform::SaveFileAtomically(PatternParameterFilePath(folder), bytes);
}
