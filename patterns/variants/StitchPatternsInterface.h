#pragma once

#include "patterns/PatternRecords.h"
#include "patterns/StitchPatternsEntry.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The editor's side of the pattern library: one object per run of the Pattern command.
// Construct it, call StartStitchPatterns, and when that gives more than 0 call
// GetSewingData; then destroy it. Header-only, so no class of the library crosses the
// library's boundary: each language variant exports one C entry (StitchPatternsEntry.h)
// and this class, compiled into the editor, calls it with plain records and takes the
// result through a callback into its own header and records.
class CPStitchPatternsInterface
{
public:
    using Entry = int (*)(const StitchPatternsCall*);

    explicit CPStitchPatternsInterface(Entry entry) : m_entry(entry) {}
    virtual ~CPStitchPatternsInterface() = default;
    CPStitchPatternsInterface(const CPStitchPatternsInterface&) = delete;
    CPStitchPatternsInterface& operator=(const CPStitchPatternsInterface&) = delete;

    // The pattern list, then the wizard. folder ends in its separator; limit is the
    // longest stitch in mm; lastRow in: the row to select, out: the row last confirmed.
    // 0 closed without a choice; 1 OK, the parameter record saved; 2 OK, the record not
    // written; -2 the wizard could not be prepared. With 1 and 2 the object holds the
    // result; otherwise it keeps the one it had.
    int StartStitchPatterns(QString folder, double limit, int& lastRow)
    {
        const QByteArray utf8 = folder.toUtf8();
        StitchPatternsCall call{utf8.constData(), limit, &lastRow, this, &CPStitchPatternsInterface::Deliver};
        return m_entry(&call);
    }

    // Copies the result out; with none (unit 0.0 or no record) leaves both untouched.
    void GetSewingData(header& head, std::vector<EMBDATA>& records) const
    {
        if (m_header.unit == 0.0 || m_records.empty()) {
            return;
        }
        head = m_header;
        records.clear();
        records.shrink_to_fit();
        records = m_records;
    }

private:
    static void Deliver(void* context, const header* head, const EMBDATA* records, int count)
    {
        auto* self = static_cast<CPStitchPatternsInterface*>(context);
        self->m_header = *head;
        self->m_records.assign(records, records + (count > 0 ? count : 0));
    }

    Entry m_entry;
    header m_header;
    std::vector<EMBDATA> m_records;
};

// The five language variants; the editor picks one by its language index (0 Chinese,
// 1 English, 2 Japanese, 3 French, 4 Spanish) and links the library of each it uses.
class CPStitchPatternsInterfaceENU : public CPStitchPatternsInterface
{
public:
    CPStitchPatternsInterfaceENU() : CPStitchPatternsInterface(&StitchPatternsENU) {}
};
class CPStitchPatternsInterfaceCHS : public CPStitchPatternsInterface
{
public:
    CPStitchPatternsInterfaceCHS() : CPStitchPatternsInterface(&StitchPatternsCHS) {}
};
class CPStitchPatternsInterfaceJPN : public CPStitchPatternsInterface
{
public:
    CPStitchPatternsInterfaceJPN() : CPStitchPatternsInterface(&StitchPatternsJPN) {}
};
class CPStitchPatternsInterfaceFRA : public CPStitchPatternsInterface
{
public:
    CPStitchPatternsInterfaceFRA() : CPStitchPatternsInterface(&StitchPatternsFRA) {}
};
class CPStitchPatternsInterfaceESP : public CPStitchPatternsInterface
{
public:
    CPStitchPatternsInterfaceESP() : CPStitchPatternsInterface(&StitchPatternsESP) {}
};
