/*
 * Turns a file of drawing records into a scaled line drawing. The replay reads the file once and
 * walks the same bytes three times: for the extents that give the scale, for the text trace and
 * for the drawing itself. The three passes share one cursor class, so they agree on where the
 * records end. Since each paint replays from the file, a new file name or size takes effect at the
 * next paint.
 */
#include "machineio/dialogs/PreICON.h"

#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/PreviewRecords.h"
#include "model/ProgramFolders.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"

#include <QByteArray>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Reads the records one by one from the bytes of a record file; the replay ends at
// END, at the end of the bytes, at a record cut short and at an unknown code.
class CDrawRecordCursor
{
public:
    explicit CDrawRecordCursor(std::span<const std::uint8_t> bytes) : m_in(bytes) {}

    // One record is reused for the whole walk, and Next() writes only the operands the code has.
    // After START or END both a and b still hold values of an earlier record, after COLOR b does,
    // so look at the code before using them.
    struct Record
    {
        std::int32_t code = 0;
        std::int32_t a = 0; // colour index, or x
        std::int32_t b = 0; // y
    };

    // False at the end of the replay; END itself is returned once.
    bool Next(Record& r)
    {
        // One to three bytes left over at the end are too few for a code and end the replay
        // quietly.
        if (m_ended || !m_in.CanRead(4))
            return false;
        r.code = m_in.I32();
        int operands = 0;
        switch (r.code) {
        case GDRAW_START:
            break;
        case GDRAW_END:
            // The flag stops the next call, not this one, so the caller still sees END and the
            // bytes after it are ignored.
            m_ended = true;
            break;
        case GDRAW_COLOR:
            operands = 1;
            break;
        case GDRAW_MOVE:
        case GDRAW_LINE:
        case GDRAW_LINE2:
            operands = 2;
            break;
        default:
            m_ended = true;
            return false;
        }
        // All operands are checked before the first is read, so a MOVE with only its x left is
        // dropped rather than returned as half a point.
        if (!m_in.CanRead(static_cast<std::size_t>(operands) * 4)) {
            m_ended = true;
            return false;
        }
        if (operands >= 1)
            r.a = m_in.I32();
        if (operands == 2)
            r.b = m_in.I32();
        return true;
    }

private:
    ByteReader m_in;
    bool m_ended = false;
};

// The span points into the array's buffer: the array must stay alive and unchanged as long as the
// span is used.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// trunc(v * scale) + offset, held inside the int range.
int ScaledCoordinate(std::int32_t v, double scale, int offset)
{
    // Truncating before the offset is added keeps the figure symmetric about the centre. With
    // scale 0.5 and offset 50, the values 3 and -3 give 51 and 49; truncating the sum would give
    // 51 and 48.
    const double scaled = std::trunc(static_cast<double>(v) * scale) + offset;
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    // Converting a double outside the int range is undefined, hence the clamping. The negated test
    // also catches a NaN, which fails every comparison.
    if (!(scaled >= kLow))
        return std::numeric_limits<int>::min();
    if (scaled > kHigh)
        return std::numeric_limits<int>::max();
    return static_cast<int>(scaled);
}

// Appends "label(x,y)\n" without going through a general formatter: a paint of tens
// of thousands of records writes as many lines.
void AppendPointLine(QByteArray& trace, const char* label, std::int32_t x, std::int32_t y)
{
    // The longest label has 16 characters, two numbers take at most 11 each and the punctuation 4,
    // which makes 42. A longer label must still fit, as nothing checks the length.
    char buffer[64];
    int n = 0;
    for (const char* p = label; *p; ++p)
        buffer[n++] = *p;
    const auto number = [&](std::int32_t v) {
        char digits[12];
        int d = 0;
        // In 64 bits even -2147483648 can be negated without overflow.
        std::int64_t value = v;
        if (value < 0) {
            buffer[n++] = '-';
            value = -value;
        }
        // The digits come out lowest first and are copied backwards below. The loop runs at least
        // once, so 0 is written as "0".
        do {
            digits[d++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (d > 0)
            buffer[n++] = digits[--d];
    };
    buffer[n++] = '(';
    number(x);
    buffer[n++] = ',';
    number(y);
    buffer[n++] = ')';
    buffer[n++] = '\n';
    trace.append(buffer, n);
}

} // namespace

CPreICON::CPreICON(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of such a widget before a paint, so the replay has to clear
    // it to white itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreICON::~CPreICON() = default;

COLORREF CPreICON::GetDrawColor(int index)
{
    static constexpr COLORREF kColours[9] = {
        RGB(0, 0, 0),     RGB(0, 0, 127),   RGB(255, 0, 0),     RGB(0, 0, 255), RGB(0, 255, 0),
        RGB(0, 127, 127), RGB(127, 127, 0), RGB(255, 255, 255), RGB(0, 0, 255),
    };
    // The cast keeps a negative index inside the table: 9 wraps to entry 0, and -1 becomes
    // 4294967295, which leaves entry 3.
    return kColours[static_cast<unsigned>(index) % 9U];
}

int CPreICON::ColorToPaletteIndex(COLORREF colour)
{
    // Eight steps of red, four of green and four of blue. Pure red has 255 / 32 = 7 and gives 10 +
    // 112 = 122.
    return 10 + 16 * (GetRValue(colour) / 32) + 4 * (GetGValue(colour) / 64) + GetBValue(colour) / 64;
}

void CPreICON::ComputeScale()
{
    const std::optional<QByteArray> bytes = ReadRegularFile(m_strFileName);
    if (bytes)
        ComputeScale(BytesOf(*bytes));
}

void CPreICON::ComputeScale(std::span<const std::uint8_t> records)
{
    // Starting at 0 keeps the origin inside the extents, so no maximum is negative and no minimum
    // positive.
    std::int64_t maxX = 0, maxY = 0, minX = 0, minY = 0;
    CDrawRecordCursor cursor(records);
    CDrawRecordCursor::Record r;
    while (cursor.Next(r)) {
        // The operand of COLOR is an index and would count as an x; START and END carry no point
        // at all.
        if (r.code == GDRAW_START || r.code == GDRAW_END || r.code == GDRAW_COLOR)
            continue;
        maxX = std::max<std::int64_t>(maxX, r.a);
        minX = std::min<std::int64_t>(minX, r.a);
        maxY = std::max<std::int64_t>(maxY, r.b);
        minY = std::min<std::int64_t>(minY, r.b);
    }
    // Each side of the origin gives a candidate; a side the figure does not reach
    // gives 1.0, so only a figure on all four sides is enlarged.
    const auto candidate = [](double half, std::int64_t extent) {
        return extent == 0 ? 1.0 : half / static_cast<double>(extent);
    };
    const double halfWidth = m_nAreaWidth * 0.5;
    const double halfHeight = m_nAreaHeight * 0.5;
    // The tightest side decides. In an area of 200 by 100, a figure from -50 to 400 across and -25
    // to 25 down gives 0.25, 2, 2 and 2, so the scale is 0.25. The negative halves over negative
    // minima keep the candidates positive.
    m_dScale = std::min({candidate(halfWidth, maxX), candidate(-halfWidth, minX), candidate(halfHeight, maxY),
                         candidate(-halfHeight, minY)});
}

void CPreICON::ReplayDrawFile(CDC& dc)
{
    const CBrush previousBrush = dc.SelectObject(CBrush::Stock(WHITE_BRUSH));
    // The rectangle reaches two units past each edge so that its outline, drawn with whatever pen
    // is selected, falls outside the control. It comes before the file is read, so a failed read
    // shows white.
    dc.Rectangle(-2, -2, m_nCtrlWidth + 2, m_nCtrlHeight + 2);
    dc.SelectObject(previousBrush);

    const std::optional<QByteArray> file = ReadRegularFile(m_strFileName);
    if (!file)
        return;
    const std::span<const std::uint8_t> records = BytesOf(*file);
    ComputeScale(records);

    // The trace is made first: a trace that cannot be written leaves the control
    // white, as the records are drawn only after it.
    QByteArray trace;
    // Only a size hint: a point record of 12 bytes becomes a line of about 24 characters.
    trace.reserve(static_cast<qsizetype>(records.size()) * 2 + 16);
    {
        CDrawRecordCursor cursor(records);
        CDrawRecordCursor::Record r;
        while (cursor.Next(r)) {
            switch (r.code) {
            case GDRAW_START:
                trace.append("GDRAW_START\n");
                break;
            case GDRAW_END:
                trace.append("GDRAW_END\n");
                break;
            case GDRAW_COLOR:
                trace.append("GDRAW_COLOR\n");
                break;
            case GDRAW_MOVE:
                AppendPointLine(trace, "GDRAW_MOVE     ", r.a, r.b);
                break;
            case GDRAW_LINE:
                AppendPointLine(trace, "GDRAW_LINE     ", r.a, r.b);
                break;
            case GDRAW_LINE2:
                AppendPointLine(trace, "GDRAW_LINE2     ", r.a, r.b);
                break;
            default:
                break;
            }
        }
    }
    const QString folder = GetDataFolder();
    // With an empty folder the bare file name would land in the current directory, so that counts
    // as a failed write too.
    if (folder.isEmpty() || !SaveFileAtomically(folder + kDrawTraceFileName, trace))
        return;

    const CPen previousPen = dc.SelectObject(CPen::Stock(WHITE_PEN));
    dc.Rectangle(0, 0, m_nCtrlWidth, m_nCtrlHeight);
    dc.SelectObject(previousPen);

    // Records before the first COLOR are drawn in colour 0, which lastColour also starts with, so
    // an early LINE2 matches.
    CPen pen(PS_SOLID, 1, GetDrawColor(0));
    const CPen remembered = dc.SelectObject(pen);
    const int cx = m_nAreaWidth / 2;
    const int cy = m_nAreaHeight / 2;
    // A LINE that comes before any MOVE starts at the record origin.
    dc.MoveTo(cx, cy);
    int lastColour = 0;
    CDrawRecordCursor cursor(records);
    CDrawRecordCursor::Record r;
    while (cursor.Next(r)) {
        switch (r.code) {
        case GDRAW_COLOR:
            // The original pen is selected first, so the pen about to be replaced is not in use by
            // the context.
            dc.SelectObject(remembered);
            pen = CPen(PS_SOLID, 1, GetDrawColor(r.a));
            dc.SelectObject(pen);
            lastColour = r.a;
            break;
        case GDRAW_MOVE:
            dc.MoveTo(ScaledCoordinate(r.a, m_dScale, cx), ScaledCoordinate(r.b, m_dScale, cy));
            break;
        case GDRAW_LINE:
            dc.LineTo(ScaledCoordinate(r.a, m_dScale, cx), ScaledCoordinate(r.b, m_dScale, cy));
            break;
        case GDRAW_LINE2: {
            // The dotted pen serves this one segment. The solid pen returns before the dotted one
            // goes out of scope, so a following LINE is solid again.
            const CPen dotted(PS_DOT, 1, GetDrawColor(lastColour));
            dc.SelectObject(dotted);
            dc.LineTo(ScaledCoordinate(r.a, m_dScale, cx), ScaledCoordinate(r.b, m_dScale, cy));
            dc.SelectObject(pen);
            break;
        }
        default:
            break;
        }
    }
    // The context must not keep a pen that ends with this function.
    dc.SelectObject(remembered);
}

void CPreICON::paintEvent(QPaintEvent* /*event*/)
{
    // A fault in the replay leaves the preview as far as it came, told once.
    m_DrawingGuard.Run([this] {
        // Painter and context are locals of the guarded call and end with it, the context before
        // the painter it draws on.
        QPainter painter(this);
        CDC dc(painter);
        ReplayDrawFile(dc);
    });
}
