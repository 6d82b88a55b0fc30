#pragma once

#include "patterns/PatternRecords.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// Base of every pattern of the standard pattern library. A pattern keeps one parameter
// block (its record of the parameter file, edited by the wizard's pages) and generates
// from it a result list in header::unit and a preview list in 0.1 mm.
class CPPattern
{
public:
    CPPattern() = default;
    virtual ~CPPattern() = default;
    CPPattern(const CPPattern&) = delete;
    CPPattern& operator=(const CPPattern&) = delete;

    // Sets the defaults, then reads the pattern's record from folder + the parameter file
    // name and generates. A record that breaks the pattern's ranges and rules is replaced
    // by the defaults (the file itself changes only at the next Save). True when the file
    // could be opened.
    virtual bool Load(const QString& folder) = 0;
    // Writes the pattern's 304-byte record into the existing parameter file, which is
    // replaced atomically; the other records are kept. False when there is no regular
    // file to write into or the write fails.
    virtual bool Save(const QString& folder) = 0;
    // Rebuilds the result list, the header and the preview list from the parameter block.
    virtual bool Generate() = 0;
    // Checks the parameter of that index in the parameter block after an edit, applies it
    // to the working block, adjusts the parameters that depend on it and writes the
    // adjusted values back. False when the value is refused.
    virtual bool Validate(int index) = 0;
    // The defaults into both blocks; returns 0.
    virtual int SetDefaults() = 0;
    // The allowed range of the parameter of that index; false (both left as they are)
    // for a parameter without one.
    virtual bool GetRange(int index, double& maximum, double& minimum) = 0;

    void SetLimit(double limitMm) { m_Limit = limitMm; }
    void SetFolder(QString folder) { m_Folder = std::move(folder); }

    double Limit() const { return m_Limit; }
    const QString& Folder() const { return m_Folder; }
    // format, length and unit of the last generation (all zero before the first).
    header Header() const { return m_Header; }
    const std::vector<EMBDATA>& Records() const { return m_Result; }
    const std::vector<EMBDATA>& PreviewRecords() const { return m_Preview; }

    // The parameter record's bytes as Save writes them: the block, then zeros to 304.
    virtual std::vector<std::uint8_t> RecordBytes() const = 0;

protected:
    // Sets the header (format 4, length, unit) and makes the preview list from the result
    // list, each coordinate truncated to 0.1 mm.
    void FinishGeneration(std::int32_t length, double unit);
    // Up to size bytes of record r of the parameter file; nothing when the file cannot be
    // opened as a regular file. Fewer bytes when the file ends inside the block.
    static std::optional<QByteArray> ReadParameterRecord(const QString& folder, int record, std::size_t size);
    // Replaces record r of the existing parameter file (see Save).
    bool WriteParameterRecord(const QString& folder, int record) const;

    double m_Limit = 0.0;
    header m_Header;
    std::vector<EMBDATA> m_Result;
    std::vector<EMBDATA> m_Preview;
    QString m_Folder;
};
