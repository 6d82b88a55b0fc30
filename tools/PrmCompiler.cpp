// Build-time tool: turns one machine description (key = value lines, "#" comments)
// into the machine parameter file the program reads from its "Machine" folder.
//
//   qv_prmc <model>.txt <output>.PRM
//
// Which keys a description needs follows from its type code; an unknown, repeated or
// missing key stops the build with a message naming the file and line.

#include "model/Machine.h"
#include "platform/FileAccess.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// The value text of one key, the 1-based line it came from so that a later complaint can point
// there, and whether any reader has asked for it, which is what CheckAllUsed tests.
struct Entry
{
    QString value;
    int line = 0;
    bool used = false;
};

// Parse fills the map once; the typed readers then take keys by name and go through Text, which
// marks them used. Has and Line look without marking, so a key that is only probed with them still
// counts as foreign in CheckAllUsed.
class Description
{
public:
    explicit Description(QString file) : m_file(std::move(file)) {}

    void Parse(const QByteArray& text)
    {
        // Blank and comment lines are counted too, so the number in a message is the one a text
        // editor shows.
        int lineNumber = 0;
        for (const QByteArray& raw : text.split('\n')) {
            ++lineNumber;
            QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // Only the first "=" splits, so a value may hold more of them. The test below rejects
            // -1 (no "=" at all) and 0 (nothing before it); a "#" after a value is not a comment
            // but part of the value.
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                Fail(lineNumber, "expected key = value");
            const QString key = line.left(eq).trimmed();
            if (m_entries.contains(key))
                Fail(lineNumber, "repeated key " + key);
            // An empty value is stored like any other. That is how "floppy_table =" can give a
            // table of no entries, while leaving the line out fails as a missing key.
            m_entries.insert(key, {line.mid(eq + 1).trimmed(), lineNumber, false});
        }
    }

    QString Text(const QString& key)
    {
        // find rather than operator[], which would insert an empty entry for a missing key and
        // hide the mistake.
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            Fail(0, "missing key " + key);
        it->used = true;
        return it->value;
    }

    bool Has(const QString& key) const { return m_entries.contains(key); }

    int Line(const QString& key) const { return m_entries.value(key).line; }

    // Both bounds are inclusive, and they are checked in long long before the callers narrow the
    // result to int.
    long long Integer(const QString& key, long long lo, long long hi)
    {
        const QString text = Text(key);
        bool ok = false;
        // Base 0 follows C notation: "0x10" is 16 and "010" is 8, so a decimal number must not be
        // padded with zeros.
        const long long v = text.toLongLong(&ok, 0);
        if (!ok || v < lo || v > hi)
            Fail(m_entries[key].line,
                 key + " must be a whole number in " + QString::number(lo) + ".." + QString::number(hi));
        return v;
    }

    // Checks only that the text is a number, with a decimal point whatever the system's locale; no
    // range is applied here.
    float Real(const QString& key)
    {
        bool ok = false;
        const float v = Text(key).toFloat(&ok);
        if (!ok)
            Fail(m_entries[key].line, key + " must be a number");
        return v;
    }

    std::vector<long long> Integers(const QString& key, std::size_t minCount, std::size_t maxCount,
                                    long long lo, long long hi)
    {
        // Only spaces separate, and a run of them counts once: "0  5" gives two values. Two
        // numbers with just a tab between them form one part, which fails to convert.
        const QStringList parts = Text(key).split(u' ', Qt::SkipEmptyParts);
        // Callers index the result directly, so the count has to be settled here; equal bounds
        // demand an exact number of values.
        if (parts.size() < static_cast<qsizetype>(minCount) ||
            parts.size() > static_cast<qsizetype>(maxCount))
            Fail(m_entries[key].line, key + " has the wrong number of values");
        std::vector<long long> values;
        for (const QString& part : parts) {
            bool ok = false;
            const long long v = part.toLongLong(&ok, 0);
            if (!ok || v < lo || v > hi)
                Fail(m_entries[key].line,
                     key + " holds a value outside " + QString::number(lo) + ".." + QString::number(hi));
            values.push_back(v);
        }
        return values;
    }

    // Meaningful only after the last read, since a key not yet asked for looks the same as a
    // foreign one. With several foreign keys the one named is arbitrary, because QHash has no
    // fixed order.
    void CheckAllUsed()
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (!it->used)
                Fail(it->line, "key " + it.key() + " does not belong to this type code");
        }
    }

    [[noreturn]] void Fail(int line, const QString& what) const
    {
        const QString where = line > 0 ? m_file + ":" + QString::number(line) : m_file;
        throw std::runtime_error((where + ": " + what).toStdString());
    }

private:
    QString m_file;
    QHash<QString, Entry> m_entries;
};

constexpr long long kU16 = 0xFFFF;
// The limits of a 32-bit int, so the casts to int in Build lose nothing.
constexpr long long kI32Min = -2147483648LL;
constexpr long long kI32Max = 2147483647LL;

// The file's texts are single bytes; a character outside ASCII would be stored as
// whatever byte a conversion makes of it, so it stops the build instead.
void CopyText(Description& d, const QString& key, char* out, std::size_t width)
{
    const QString text = d.Text(key);
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() > 0x7E || c.unicode() < 0x20; }))
        d.Fail(d.Line(key), key + " must be ASCII");
    // After the check above each character is exactly one byte, so the byte count is also the
    // character count the message speaks of.
    const QByteArray bytes = text.toLatin1();
    if (static_cast<std::size_t>(bytes.size()) > width)
        d.Fail(d.Line(key), key + " is longer than " + QString::number(width) + " characters");
    // No terminating zero is added, and bytes of out beyond the text keep what they held; a text
    // of exactly width characters fills the field.
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Reads the head first because its type code decides which media section follows, then reads only
// that section's keys. Any fault leaves through Fail, so a returned machine has passed every check
// here.
CMachine Build(Description& d)
{
    CMachine m;
    stMachineParamHead& h = m.m_Head;
    CopyText(d, "head_name", h.name, 10);
    if (h.name[0] == 0)
        d.Fail(0, "head_name must not be empty");
    h.typeCode = static_cast<int>(d.Integer("type_code", 0, kU16));
    h.headWord14 = static_cast<int>(d.Integer("first_program_number", 0, kU16));
    h.tableBaseFlag = static_cast<int>(d.Integer("table_base_flag", 0, kU16));
    h.maxStitchCount = static_cast<int>(d.Integer("max_stitch_count", 0, kI32Max));
    h.headValue24 = static_cast<int>(d.Integer("max_program_size", 0, kI32Max));
    h.scaleX = d.Real("scale_x");
    h.scaleY = d.Real("scale_y");
    h.maxStitchLength = d.Real("max_stitch_length");
    h.minStitchLength = d.Real("min_stitch_length");
    h.headValue44 = d.Real("head_value_44");
    const auto home = d.Integers("home", 2, 2, kI32Min, kI32Max);
    h.homeX = static_cast<int>(home[0]);
    h.homeY = static_cast<int>(home[1]);
    // The four values come in the order left, top, right, bottom.
    const auto area = d.Integers("area", 4, 4, kI32Min, kI32Max);
    h.areaLeft = static_cast<int>(area[0]);
    h.areaTop = static_cast<int>(area[1]);
    h.areaRight = static_cast<int>(area[2]);
    h.areaBottom = static_cast<int>(area[3]);

    if (h.typeCode < kFirstCfTypeCode) {
        // With a base flag of 0 the table begins at slot 1 and slot 0 is left alone; otherwise it
        // begins at slot 0. Three values with flag 0 fill slots 1 to 3 and give a count of 3. The
        // allowed length shrinks by first, so the last value still lands inside the table.
        const int first = h.tableBaseFlag == 0 ? 1 : 0;
        m.m_Floppy.mediaCode = static_cast<int>(d.Integer("media_code", 0, kU16));
        const auto table =
            d.Integers("floppy_table", 0, static_cast<std::size_t>(kFloppyTableSlots - first), 0, kU16);
        h.floppyTableCount = static_cast<int>(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            m.m_Floppy.table[static_cast<std::size_t>(first) + i] = static_cast<int>(table[i]);
        const auto values = d.Integers("floppy_values", kFloppyValueCount, kFloppyValueCount, 0, kU16);
        for (std::size_t i = 0; i < values.size(); ++i)
            m.m_Floppy.values[i] = static_cast<int>(values[i]);
    } else if (h.typeCode >= kFirstPromTypeCode) {
        // Despite its name, floppyTableCount holds the program count for PROM and CF types; only
        // the floppy branch derives it from a table's length.
        h.floppyTableCount = static_cast<int>(d.Integer("program_count", 0, kU16));
        m.m_Prom.sizeCode = static_cast<int>(d.Integer("prom_size_code", 0, kU16));
        m.m_Prom.values[0] = static_cast<int>(d.Integer("prom_directory_offset", 0, kI32Max));
        m.m_Prom.values[1] = static_cast<int>(d.Integer("prom_data_end", 0, kI32Max));
        m.m_Prom.values[2] = static_cast<int>(d.Integer("prom_id_offset", 0, kI32Max));
        // The limit of 10 matches the width CopyText is given for prom_id below.
        m.m_Prom.word1 = static_cast<int>(d.Integer("prom_id_length", 0, 10));
        CopyText(d, "prom_id", m.m_Prom.text, 10);
        m.m_Prom.word2 = static_cast<int>(d.Integer("prom_version_type", 0, kU16));
    } else if (h.typeCode <= kLastLoadableCfTypeCode) {
        h.floppyTableCount = static_cast<int>(d.Integer("program_count", 0, kU16));
        m.m_Cf.mediaCode = static_cast<int>(d.Integer("media_code", 0, kU16));
        CopyText(d, "cf_text", m.m_Cf.text, 50);
    } else {
        d.Fail(0, "type code " + QString::number(h.typeCode) + " is one the program refuses");
    }
    // Has to follow the last read above. A floppy_table line in a CF description, for instance,
    // was never asked for and stops the build here.
    d.CheckAllUsed();
    // What the program would refuse to read is not written.
    if (const char* fault = MachineHeadFault(h))
        d.Fail(0, fault);
    return m;
}

} // namespace

// Returns 2 for a wrong argument count, 1 for any failure, with its message on standard error, and
// 0 once the file is saved.
int main(int argc, char** argv)
{
    // A write past a file-size limit fails and is reported instead of ending the program.
    platform::IgnoreFileSizeSignal();
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_prmc <description.txt> <output.PRM>\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    try {
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error((input + ": cannot be read").toStdString());
        Description description(input);
        description.Parse(in.readAll());
        // The complete file is built in memory before the output path is touched, so a faulty
        // description leaves an existing output file as it was.
        const QByteArray bytes = MakeMachineParamFile(Build(description));

        // Replaced whole, every write checked: a parameter file cut short by a full
        // disk is never left behind a success.
        if (!platform::SaveFileAtomically(output, bytes))
            throw std::runtime_error((output + ": cannot be written").toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
