#pragma once

#include <QString>

#include <cstddef>

// The parameter file keeps one record per pattern kind from one use of the wizard to the
// next: 24 records of 304 bytes, no header, record r at byte 304 r, little-endian. The
// record order is the pattern list's insertion order, not the kind order.
inline constexpr int kPatternKindCount = 24;
inline constexpr std::size_t kPatternRecordBytes = 304;
inline constexpr std::size_t kPatternParameterFileBytes = kPatternRecordBytes * kPatternKindCount;
inline constexpr const char* kPatternParameterFileName = "PatternParameters.vs";

// folder + the file name, by plain concatenation (the folder carries its separator).
QString PatternParameterFilePath(const QString& folder);

// The record of a pattern kind 0 to 23, and the kind of a record 0 to 23; -1 outside.
int PatternRecordOfKind(int kind);
int PatternKindOfRecord(int record);

// Creates (or replaces, atomically) the parameter file with every record at its
// pattern's defaults. A kind whose generator this library does not have gets a zero
// record. False when the file cannot be written.
bool CreatePatternParameterFile(const QString& folder);
