#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteReader;

// Conversion between Unicode and the ANSI code page that fixed-width text fields
// and 8-bit text files are written in, through glibc's iconv. The code page follows
// the language index: 0 Chinese CP936, 2 Japanese CP932, every other index CP1252.
//
// A character the code page cannot hold becomes '?'; bytes that are no character
// of the code page read back as '?', except that the five unassigned bytes of
// Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the
// same number both ways, as the system's conversion has it. Reading stops at the first
// zero byte.

QV_PLATFORM_EXPORT int AnsiCodePageForLanguage(int language);

QV_PLATFORM_EXPORT QByteArray EncodeAnsi(const QString& text, int language);
// In the code page of the language in effect.
QV_PLATFORM_EXPORT QByteArray EncodeAnsi(const QString& text);

QV_PLATFORM_EXPORT QString DecodeAnsi(std::span<const std::uint8_t> bytes, int language);
QV_PLATFORM_EXPORT QString DecodeAnsi(const QByteArray& bytes, int language);
QV_PLATFORM_EXPORT QString DecodeAnsi(const QByteArray& bytes);

// Exactly width bytes: as many whole characters as fit (a double-byte character is
// never cut in half), then zeros. A text that fills the field has no terminating
// zero.
QV_PLATFORM_EXPORT std::vector<std::uint8_t> EncodeAnsiField(const QString& text, std::size_t width,
                                                             int language);
QV_PLATFORM_EXPORT std::vector<std::uint8_t> EncodeAnsiField(const QString& text, std::size_t width);

// Reads a field of width bytes and decodes it up to its first zero byte. A short
// input fails the reader and gives an empty text.
QV_PLATFORM_EXPORT QString ReadAnsiField(ByteReader& reader, std::size_t width, int language);
QV_PLATFORM_EXPORT QString ReadAnsiField(ByteReader& reader, std::size_t width);
