#include "document/formats/If2Reader.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/StraightLine.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

inline constexpr int kIf2Color = 8;
inline constexpr int kCurveMaxPoints = 61; // P0 and 60 more
inline constexpr int kCurveSamples = 1300;
// The single-precision inch factor the programs were written against.
inline constexpr double kInch = static_cast<double>(25.4f);

struct Word
{
    char letter = 0;
    double value = 0.0;
    std::size_t end = 0; // index just past the word's number
};

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

// The longest prefix of text that forms a decimal number ([sign] digits [. digits], or
// [sign] . digits); 0 when there is none.
double ParseNumber(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        const std::size_t dot = i;
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
        if (i == dot + 1)
            i = dot; // a bare trailing point belongs to no number
    }
    if (digits == 0)
        return 0.0;
    const std::string_view body = text.substr(digitsStart, i - digitsStart);
    double value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent only a long run of digits before the point overflows; a
        // value that underflows is 0 either way.
        const std::string_view whole = body.substr(0, body.find('.'));
        value =
            whole.find_first_not_of('0') != std::string_view::npos ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc() || ptr == body.data()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// The word whose letter is at index at: its number is the run of number characters right
// after the letter.
Word WordAt(std::string_view line, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < line.size() && IsNumberChar(line[end]))
        ++end;
    return Word{line[at], ParseNumber(line.substr(at + 1, end - at - 1)), end};
}

// The next word of one of the letters at or after pos.
std::optional<Word> NextWord(std::string_view line, std::size_t pos, std::string_view letters)
{
    const std::size_t at = line.find_first_of(letters, pos);
    if (at == std::string_view::npos)
        return std::nullopt;
    return WordAt(line, at);
}

int CommandNumber(double value)
{
    return TruncToInt(value);
}

bool IsListedCommand(char letter, int n)
{
    switch (letter) {
    case 'G':
        return n == 0 || n == 1 || n == 7 || n == 48 || n == 70 || n == 71 || n == 90 || n == 91 || n == 99;
    case 'L':
        return (n >= 12 && n <= 19) || (n >= 66 && n <= 69) || (n >= 71 && n <= 73);
    case 'M':
        return n == 1 || n == 20 || n == 30;
    default:
        return false;
    }
}

// X and Y of a move: the last of each from pos to the end of the line, words between them
// passed over. *end is just past the last one read.
struct Coordinates
{
    bool any = false;
    double x = 0.0;
    double y = 0.0;
    std::size_t end = 0;
};

// The X and Y words of one line, found once: a move takes the last X and the last Y from its
// word on, and a pitch word the next X or Y, so a line of many words without coordinates
// costs its length, not its length for every word.
class LineCoordinates
{
public:
    explicit LineCoordinates(std::string_view line) : m_line(line) {}

    // The coordinates of a move whose word ends at pos.
    Coordinates From(std::size_t pos)
    {
        if (!m_measured) {
            m_lastX = m_line.rfind('X');
            m_lastY = m_line.rfind('Y');
            m_measured = true;
        }
        Coordinates c;
        c.end = pos;
        const bool hasX = m_lastX != std::string_view::npos && m_lastX >= pos;
        const bool hasY = m_lastY != std::string_view::npos && m_lastY >= pos;
        if (hasX) {
            const Word word = WordAt(m_line, m_lastX);
            c.x = word.value;
            c.end = std::max(c.end, word.end);
        }
        if (hasY) {
            const Word word = WordAt(m_line, m_lastY);
            c.y = word.value;
            c.end = std::max(c.end, word.end);
        }
        c.any = hasX || hasY;
        return c;
    }

    // Index of the first X or Y at or after pos, npos when none. The answer of the last
    // search holds until pos passes it, so the searches of a line cover it once.
    std::size_t NextAt(std::size_t pos)
    {
        const bool stillNext =
            m_searched && m_searchedFrom <= pos && (m_next == std::string_view::npos || m_next >= pos);
        if (!stillNext) {
            m_next = m_line.find_first_of("XY", pos);
            m_searchedFrom = pos;
            m_searched = true;
        }
        return m_next;
    }

private:
    std::string_view m_line;
    bool m_measured = false;
    std::size_t m_lastX = std::string_view::npos;
    std::size_t m_lastY = std::string_view::npos;
    bool m_searched = false;
    std::size_t m_searchedFrom = 0;
    std::size_t m_next = std::string_view::npos;
};

int AddSaturated(int a, std::int64_t b)
{
    return SaturateToInt(static_cast<std::int64_t>(a) + b);
}

class Interpreter
{
public:
    // An interpreter that only counts keeps no more than the last point it makes (for the
    // codes set on it), so a program is measured against the limit before any of its points
    // are stored; one that stores takes room for the points counted beforehand.
    Interpreter(double scale, bool countOnly, std::size_t expected = 0)
        : m_scale(scale), m_countOnly(countOnly)
    {
        points.reserve(countOnly ? 1 : expected);
    }

    // False when the program makes more points than allowed.
    bool Run(std::string_view text);

    // The points made (the last only, when counting) and how many.
    CNeedlePointArray points;
    std::size_t count = 0;

private:
    enum class LineResult
    {
        Next,
        Curve,
        End,
        TooMany,
    };

    LineResult Interpret(std::string_view line);
    // Millimetre value to a displacement in model units along one axis.
    int Displace(double v, double& current) const;
    void MoveTo(double xv, double yv, int* dx, int* dy);
    CNeedlePoint MakePoint(int kind) const;
    bool Append(const CNeedlePoint& point);
    int PitchUnits() const;
    LineResult StraightMove(int dx, int dy);
    bool Curve(const std::vector<CPoint>& pts);

    double m_scale;
    bool m_countOnly;
    bool m_incremental = true;
    bool m_inch = false;
    double m_pitch = 2.0;
    double m_posX = 0.0;
    double m_posY = 0.0;
    bool m_originSet = false;
    int m_pointX = 0;
    int m_pointY = 0;
    bool m_trimPending = false;
};

int Interpreter::Displace(double v, double& current) const
{
    if (m_inch)
        v *= kInch;
    double next = v;
    if (m_incremental)
        next = current + v / 10.0;
    const int d = TruncToInt(RoundHalfAway((next - current) / m_scale));
    current = next;
    return d;
}

void Interpreter::MoveTo(double xv, double yv, int* dx, int* dy)
{
    *dx = Displace(xv, m_posX);
    *dy = Displace(yv, m_posY);
}

CNeedlePoint Interpreter::MakePoint(int kind) const
{
    CNeedlePoint point;
    point.x = m_pointX;
    point.y = m_pointY;
    point.m_StitchOrFeed = kind;
    point.m_Color = kIf2Color;
    return point;
}

bool Interpreter::Append(const CNeedlePoint& point)
{
    if (count >= kIf2MaxNeedlePoints)
        return false;
    ++count;
    if (m_countOnly && !points.empty())
        points.back() = point;
    else
        points.push_back(point);
    return true;
}

int Interpreter::PitchUnits() const
{
    // A pitch below one model unit (a very coarse scale) still advances.
    return std::max(1, TruncToInt(RoundHalfAway(m_pitch / m_scale)));
}

Interpreter::LineResult Interpreter::StraightMove(int dx, int dy)
{
    const int p = PitchUnits();
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    // A move longer than the range's diagonal leaves any design out of range whatever its
    // divisions, which lie on it and so change no extent: it is not divided.
    const std::int64_t n =
        length > static_cast<double>(kIf2MaxDivisions) ? 0 : static_cast<std::int64_t>(length / p + 0.5);
    if (n >= 1) {
        const CStraightLine line(0, 0, dx, dy);
        const double step = length / static_cast<double>(n);
        for (std::int64_t i = 1; i <= n; ++i) {
            CPoint q;
            line.GetPointAtDistance(static_cast<double>(i) * step, &q);
            CNeedlePoint point = MakePoint(kNeedleStitch);
            point.x = AddSaturated(m_pointX, q.x);
            point.y = AddSaturated(m_pointY, -static_cast<std::int64_t>(q.y));
            if (!Append(point))
                return LineResult::TooMany;
        }
    }
    m_pointX = AddSaturated(m_pointX, dx);
    m_pointY = AddSaturated(m_pointY, -static_cast<std::int64_t>(dy));
    return Append(MakePoint(kNeedleStitch)) ? LineResult::Next : LineResult::TooMany;
}

// Slopes of one coordinate of the spline through values at parameters s (chords h).
std::vector<double> SplineSlopes(const std::vector<double>& p, const std::vector<double>& h)
{
    const std::size_t n = p.size();
    std::vector<double> delta(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        delta[i] = (p[i] - p[i - 1]) / h[i];
    std::vector<double> m(n, 0.0);
    if (n == 2) {
        // Two points: the end conditions coincide; the straight line is the curve.
        m[0] = m[1] = delta[1];
        return m;
    }
    std::vector<double> a(n, 0.0), b(n, 0.0), c(n, 0.0), d(n, 0.0);
    b[0] = 1.0;
    c[0] = 1.0;
    d[0] = 2.0 * delta[1];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double lambda = h[i] / (h[i] + h[i + 1]);
        const double mu = h[i + 1] / (h[i] + h[i + 1]);
        a[i] = mu;
        b[i] = 2.0;
        c[i] = lambda;
        d[i] = 3.0 * (mu * delta[i] + lambda * delta[i + 1]);
    }
    a[n - 1] = 1.0;
    b[n - 1] = 1.0;
    d[n - 1] = 2.0 * delta[n - 1];
    for (std::size_t i = 1; i < n; ++i) {
        const double w = a[i] / b[i - 1];
        b[i] -= w * c[i - 1];
        d[i] -= w * d[i - 1];
    }
    m[n - 1] = d[n - 1] / b[n - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        m[i] = (d[i] - c[i] * m[i + 1]) / b[i];
    return m;
}

bool Interpreter::Curve(const std::vector<CPoint>& input)
{
    // A point at the place of the one before it adds no chord.
    std::vector<CPoint> pts;
    for (const CPoint& point : input) {
        if (pts.empty() || pts.back().x != point.x || pts.back().y != point.y)
            pts.push_back(point);
    }
    const std::size_t n = pts.size();
    if (n < 2)
        return true;
    std::vector<double> h(n, 0.0), s(n, 0.0), px(n), py(n);
    for (std::size_t i = 0; i < n; ++i) {
        px[i] = pts[i].x;
        py[i] = pts[i].y;
        if (i > 0) {
            h[i] = std::hypot(px[i] - px[i - 1], py[i] - py[i - 1]);
            s[i] = s[i - 1] + h[i];
        }
    }
    const std::vector<double> mx = SplineSlopes(px, h);
    const std::vector<double> my = SplineSlopes(py, h);
    auto eval = [&](std::size_t i, double t, const std::vector<double>& p, const std::vector<double>& m) {
        const double hi = h[i];
        const double dp = p[i] - p[i - 1];
        const double u = s[i] - t;
        const double bb = (2.0 * m[i] + m[i - 1]) / hi - 3.0 * dp / (hi * hi);
        const double aa = 2.0 * dp / (hi * hi * hi) - (m[i] + m[i - 1]) / (hi * hi);
        return p[i] - m[i] * u + bb * u * u + aa * u * u * u;
    };

    std::vector<CPoint> samples(kCurveSamples);
    samples[0] = pts[0];
    const double total = s[n - 1];
    const double dt = total / (kCurveSamples - 1);
    double t = 0.0;
    std::size_t segment = 1;
    for (int j = 1; j < kCurveSamples; ++j) {
        t = j == kCurveSamples - 1 ? total : t + dt;
        while (segment < n - 1 && t > s[segment])
            ++segment;
        samples[j] = CPoint(TruncToInt(eval(segment, t, px, mx)), TruncToInt(eval(segment, t, py, my)));
    }

    const std::int64_t p = PitchUnits();
    CNeedlePointArray stitches;
    CPoint last = samples[0];
    auto stitchTo = [&](CPoint target) {
        m_pointX = AddSaturated(m_pointX, static_cast<std::int64_t>(target.x) - last.x);
        m_pointY = AddSaturated(m_pointY, -(static_cast<std::int64_t>(target.y) - last.y));
        stitches.push_back(MakePoint(kNeedleStitch));
        last = target;
    };
    for (int j = 1; j < kCurveSamples; ++j) {
        const std::int64_t ddx = static_cast<std::int64_t>(samples[j].x) - last.x;
        const std::int64_t ddy = static_cast<std::int64_t>(samples[j].y) - last.y;
        // Squares of differences of ints fit in 128 bits whatever the values.
        const WideInt dist2 = static_cast<WideInt>(ddx) * ddx + static_cast<WideInt>(ddy) * ddy;
        if (dist2 > static_cast<WideInt>(p) * p)
            stitchTo(samples[j - 1]);
    }
    stitchTo(pts[n - 1]);
    if (count + stitches.size() > kIf2MaxNeedlePoints)
        return false;
    for (const CNeedlePoint& stitch : stitches)
        Append(stitch);
    return true;
}

Interpreter::LineResult Interpreter::Interpret(std::string_view line)
{
    LineCoordinates coordinates(line);
    std::size_t pos = 0;
    while (const auto word = NextWord(line, pos, "GLM")) {
        pos = word->end;
        const int n = CommandNumber(word->value);
        if (word->letter == 'G') {
            switch (n) {
            case 0:
            case 1:
            case 48: {
                const Coordinates c = coordinates.From(pos);
                pos = c.end;
                if (!c.any)
                    break;
                int dx = 0;
                int dy = 0;
                MoveTo(c.x, c.y, &dx, &dy);
                if (n == 0) {
                    if (!m_originSet) {
                        m_originSet = true; // the design starts where the first rapid move ends
                        break;
                    }
                    m_pointX = AddSaturated(m_pointX, dx);
                    m_pointY = AddSaturated(m_pointY, -static_cast<std::int64_t>(dy));
                    CNeedlePoint feed = MakePoint(kNeedleFeed);
                    if (m_trimPending) {
                        feed.m_CodeFlags |= kCodeTrim;
                        m_trimPending = false;
                    }
                    if (!Append(feed))
                        return LineResult::TooMany;
                } else if (n == 48) {
                    m_pointX = AddSaturated(m_pointX, dx);
                    m_pointY = AddSaturated(m_pointY, -static_cast<std::int64_t>(dy));
                    if (!Append(MakePoint(kNeedleStitch)))
                        return LineResult::TooMany;
                } else if (StraightMove(dx, dy) == LineResult::TooMany) {
                    return LineResult::TooMany;
                }
                break;
            }
            case 7:
                return LineResult::Curve;
            case 70:
                m_inch = true;
                break;
            case 71:
                m_inch = false;
                break;
            case 90:
                m_incremental = false;
                break;
            case 91:
                m_incremental = true;
                break;
            case 99: {
                // The next X of the line is the pitch; a Y there is left to the words after.
                const std::size_t at = coordinates.NextAt(pos);
                if (at != std::string_view::npos && line[at] == 'X') {
                    const Word next = WordAt(line, at);
                    pos = next.end;
                    if (next.value > 0.0) {
                        const double v = m_incremental ? next.value / 10.0 : next.value;
                        m_pitch = std::clamp(v, 0.3, 12.7);
                    }
                }
                break;
            }
            default:
                break;
            }
        } else if (word->letter == 'L') {
            if (points.empty())
                continue;
            CNeedlePoint& last = points.back();
            switch (n) {
            case 66:
                last.m_Speed |= 1u << 4;
                break;
            case 67:
            case 68:
            case 69:
                last.m_Speed |= static_cast<WORD>(1u << (n - 66));
                break;
            case 71:
                last.m_CodeFlags |= kCodeOption1;
                break;
            case 72:
                last.m_CodeFlags |= kCodeOption2;
                break;
            case 73:
                last.m_CodeFlags |= kCodeOption3;
                break;
            default:
                break;
            }
        } else if (n == 1) {
            if (!points.empty()) {
                points.back().m_CodeFlags |= kCodeStopUpper;
            } else {
                CNeedlePoint feed = MakePoint(kNeedleFeed);
                feed.m_CodeFlags |= kCodeStopUpper;
                if (m_trimPending) {
                    feed.m_CodeFlags |= kCodeTrim;
                    m_trimPending = false;
                }
                if (!Append(feed) || !Append(feed))
                    return LineResult::TooMany;
            }
        } else if (n == 20) {
            m_trimPending = true;
        } else if (n == 30) {
            return LineResult::End;
        }
    }
    return LineResult::Next;
}

// The first listed command word of the line is G7.
bool ClosesCurve(std::string_view line)
{
    std::size_t pos = 0;
    while (const auto word = NextWord(line, pos, "GLM")) {
        const int n = CommandNumber(word->value);
        if (IsListedCommand(word->letter, n))
            return word->letter == 'G' && n == 7;
        pos = word->end;
    }
    return false;
}

// Lines of the text one at a time; a line ends at LF, and a CR before it belongs to the
// line ending.
class LineCursor
{
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}

    bool Next(std::string_view* line)
    {
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        *line = m_text.substr(m_pos, end - m_pos);
        if (!line->empty() && line->back() == '\r')
            line->remove_suffix(1);
        m_pos = end + 1;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool Interpreter::Run(std::string_view text)
{
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(&line) && line.find('%') == std::string_view::npos) {
    }
    while (cursor.Next(&line)) {
        const LineResult result = Interpret(line);
        if (result == LineResult::End)
            return true;
        if (result == LineResult::TooMany)
            return false;
        if (result != LineResult::Curve)
            continue;
        std::vector<CPoint> pts;
        pts.push_back(
            CPoint(TruncToInt(RoundHalfAway(m_posX / m_scale)), TruncToInt(RoundHalfAway(m_posY / m_scale))));
        bool complete = false;
        while (!complete && cursor.Next(&line)) {
            if (ClosesCurve(line)) {
                complete = true;
                break;
            }
            const Coordinates c = LineCoordinates(line).From(0);
            if (c.x == 0.0 && c.y == 0.0)
                continue;
            int dx = 0;
            int dy = 0;
            MoveTo(c.x, c.y, &dx, &dy);
            pts.push_back(CPoint(AddSaturated(pts.back().x, dx), AddSaturated(pts.back().y, dy)));
            if (static_cast<int>(pts.size()) == kCurveMaxPoints)
                complete = true;
        }
        if (!complete)
            return true; // the file ended inside the curve: it is dropped
        if (!Curve(pts))
            return false;
    }
    return true;
}

} // namespace

short CSatra::ReadFile(const QString& path, double mmPerModelUnit)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(path, static_cast<qint64>(kIf2MaxFileBytes));
    if (!data)
        return kIf2IncorrectFile;
    return ReadData(std::span(reinterpret_cast<const std::uint8_t*>(data->constData()),
                              static_cast<std::size_t>(data->size())),
                    mmPerModelUnit);
}

short CSatra::ReadData(std::span<const std::uint8_t> bytes, double mmPerModelUnit)
{
    m_NeedlePoints.clear();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.find('%') == std::string_view::npos)
        return kIf2IncorrectFile;
    // Counted first: a program past the limit is refused before its points take memory.
    Interpreter counter(mmPerModelUnit, true);
    if (!counter.Run(text))
        return kIf2TooManyPoints;
    Interpreter interpreter(mmPerModelUnit, false, counter.count);
    if (!interpreter.Run(text))
        return kIf2TooManyPoints;
    m_NeedlePoints = std::move(interpreter.points);

    int maxX = -32767;
    int maxY = -32767;
    int minX = 32767;
    int minY = 32767;
    for (const CNeedlePoint& point : m_NeedlePoints) {
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
    }
    m_XOffset = SaturateToInt(-static_cast<std::int64_t>(minX));
    m_YOffset = SaturateToInt(-static_cast<std::int64_t>(minY));
    m_Width = SaturateToInt(static_cast<std::int64_t>(maxX) - minX);
    m_Height = SaturateToInt(static_cast<std::int64_t>(maxY) - minY);
    return kIf2ReadOk;
}

void CSatra::DrawThumbnail(const QString& path, double mmPerModelUnit, CDC* dc, const COLORREF* palette,
                           int x, int y, int cx, int cy)
{
    if (ReadFile(path, mmPerModelUnit) < 0)
        return;
    DrawPoints(dc, palette, x, y, cx, cy);
}

void CSatra::DrawPoints(CDC* dc, const COLORREF* palette, int x, int y, int cx, int cy) const
{
    const int extent = std::max(m_Width, m_Height);
    if (dc == nullptr || palette == nullptr || m_NeedlePoints.empty() || extent <= 0)
        return;
    const double ratio = static_cast<double>(std::max(cx, cy)) / extent;
    const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 1, palette[kIf2Color]));
    bool first = true;
    for (const CNeedlePoint& point : m_NeedlePoints) {
        const double sx = (static_cast<double>(point.x) + m_XOffset) * ratio;
        const double sy = (static_cast<double>(point.y) + m_YOffset) * ratio;
        const CPoint to(SaturateToInt(static_cast<std::int64_t>(x) + TruncToInt(sx)),
                        SaturateToInt(static_cast<std::int64_t>(y) + TruncToInt(sy)));
        if (point.m_StitchOrFeed == kNeedleStitch && !first)
            dc->LineTo(to);
        else
            dc->MoveTo(to);
        first = false;
    }
    dc->SelectObject(oldPen);
}
