#include "document/formats/Dxf.h"

#include "platform/FileAccess.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>

namespace {

// "%.6f" in the "C" locale whatever the user's, without a negative zero.
std::string Number(double v)
{
    if (v == 0.0)
        v = 0.0;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0.000000";
    std::string text(buffer, end);
    if (text == "-0.000000")
        text = "0.000000";
    return text;
}

} // namespace

namespace {

// Lines are handed to the file in blocks of about this many bytes.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

} // namespace

short CDXF::WriteFile(const QString& path, double unit, const CNeedlePointArray& points, bool millimetres)
{
    if (points.size() < 2)
        return kWarnNoStitches;
    m_ModelUnit = unit;
    m_UnitFactor = millimetres ? 1.0 : 25.4;

    // Written beside the target and renamed over it only when complete, so a failed
    // save keeps the old drawing; a link or anything but a regular file at the
    // target is refused, so a planted link never redirects the write.
    bool begun = false;
    const bool saved = platform::SaveFileAtomicallyInParts(
        path,
        [&](platform::CFileParts& parts) {
            m_WriteTo = &parts;
            m_WriteFailed = false;
            m_Written.clear();
            m_Written.reserve(kWriteBlock + 256);
            WriteHeader(points);
            WriteEntities(points);
            AppendLine("0");
            AppendLine("EOF");
            const bool written =
                !m_WriteFailed &&
                parts.Write(QByteArrayView(m_Written.data(), static_cast<qsizetype>(m_Written.size())));
            m_WriteTo = nullptr;
            std::string().swap(m_Written);
            return written;
        },
        &begun);
    m_WriteTo = nullptr;
    std::string().swap(m_Written);
    if (!saved)
        return begun ? kCannotWrite : kCannotOpen;
    return 0;
}

void CDXF::AppendLine(std::string line)
{
    m_Written += line;
    m_Written += "\r\n";
    if (m_Written.size() < kWriteBlock || m_WriteFailed || !m_WriteTo)
        return;
    m_WriteFailed =
        !m_WriteTo->Write(QByteArrayView(m_Written.data(), static_cast<qsizetype>(m_Written.size())));
    m_Written.clear();
}

short CDXF::WriteHeader(const CNeedlePointArray& points)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!points.empty()) {
        left = right = points.front().x;
        top = bottom = points.front().y;
        for (const CNeedlePoint& p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    // Model y runs down and drawing y up.
    auto x = [this](double model) { return Number(model * m_ModelUnit / m_UnitFactor); };
    auto y = [this](double model) { return Number(-(model * m_ModelUnit / m_UnitFactor)); };
    for (const char* line : {"0", "SECTION", "2", "HEADER", "9", "$EXTMIN", "10"})
        AppendLine(line);
    AppendLine(x(left));
    AppendLine("20");
    AppendLine(y(bottom));
    for (const char* line : {"30", "0.0", "9", "$EXTMAX", "10"})
        AppendLine(line);
    AppendLine(x(right));
    AppendLine("20");
    AppendLine(y(top));
    for (const char* line : {"30", "0.0", "9", "$LIMMIN", "10"})
        AppendLine(line);
    AppendLine(x(left - 100.0));
    AppendLine("20");
    AppendLine(y(bottom + 100.0));
    for (const char* line : {"9", "$LIMMAX", "10"})
        AppendLine(line);
    AppendLine(x(right + 100.0));
    AppendLine("20");
    AppendLine(y(top - 100.0));
    for (const char* line : {"9", "$DIMSCALE", "40", "1.0", "0", "ENDSEC"})
        AppendLine(line);
    return 0;
}

short CDXF::WriteEntities(const CNeedlePointArray& points)
{
    for (const char* line : {"0", "SECTION", "2", "ENTITIES"})
        AppendLine(line);
    // Each polyline is a feed followed by the stitches sewn after it; a lone feed
    // draws nothing and is left out.
    const std::span<const CNeedlePoint> all(points);
    std::size_t first = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].m_StitchOrFeed == kNeedleFeed) {
            if (i - first >= 2)
                WritePolyline(all.subspan(first, i - first));
            first = i;
        }
    }
    if (all.size() - first >= 2)
        WritePolyline(all.subspan(first));
    AppendLine("0");
    AppendLine("ENDSEC");
    return 0;
}

short CDXF::WritePolyline(std::span<const CNeedlePoint> points)
{
    for (const char* line : {"0", "POLYLINE", "8", "0", "66", "1", "10", "0.0", "20", "0.0", "30", "0.0"})
        AppendLine(line);
    for (const CNeedlePoint& p : points) {
        for (const char* line : {"0", "VERTEX", "8", "0", "10"})
            AppendLine(line);
        AppendLine(Number(p.x * m_ModelUnit / m_UnitFactor));
        AppendLine("20");
        AppendLine(Number(-(p.y * m_ModelUnit / m_UnitFactor)));
        AppendLine("30");
        AppendLine("0.0");
    }
    AppendLine("0");
    AppendLine("SEQEND");
    return 0;
}
