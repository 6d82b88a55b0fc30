#include "patterns/Pattern.h"

#include "patterns/PatternParameterFile.h"
#include "platform/FileAccess.h"

#include <QFile>

#include <cstring>

#include <unistd.h>

void CPPattern::FinishGeneration(std::int32_t length, double unit)
{
    m_Header.format = 4;
    m_Header.length = length;
    m_Header.unit = unit;
    m_Preview.clear();
    m_Preview.reserve(m_Result.size());
    for (const EMBDATA& record : m_Result)
        m_Preview.push_back(ToPreviewRecord(record, unit));
}

std::optional<QByteArray> CPPattern::ReadParameterRecord(const QString& folder, int record, std::size_t size)
{
    QFile file;
    if (!platform::OpenRegularFileForReading(PatternParameterFilePath(folder), file))
        return std::nullopt;
    const qint64 offset = static_cast<qint64>(kPatternRecordBytes) * record;
    if (file.size() <= offset || !file.seek(offset))
        return QByteArray();
    QByteArray bytes = file.read(static_cast<qint64>(size));
    return bytes;
}

bool CPPattern::WriteParameterRecord(const QString& folder, int record) const
{
    const QString path = PatternParameterFilePath(folder);
    // Only the existing file is written into; it is never created here. Its other
    // records are kept as they stand, so the whole file is read first. A file far
    // larger than the 24 records is not this library's and is left alone.
    constexpr qint64 kLargestFile = 1 << 20;
    std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kLargestFile, false);
    if (!bytes)
        return false;
    // A file we may not write keeps its record, though the atomic save could replace it.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return false;
    const std::vector<std::uint8_t> block = RecordBytes();
    const qsizetype offset = static_cast<qsizetype>(kPatternRecordBytes) * record;
    const qsizetype end = offset + static_cast<qsizetype>(kPatternRecordBytes);
    if (bytes->size() < end)
        bytes->append(QByteArray(end - bytes->size(), '\0'));
    std::memcpy(bytes->data() + offset, block.data(), kPatternRecordBytes);
    return platform::SaveFileAtomically(path, *bytes);
}
