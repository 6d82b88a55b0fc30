/*
 * Checks conversion between QString and the byte text of the code page a language selects, in both
 * directions. Whole strings come first, with the replacement of what cannot be converted, then
 * fixed-length fields that are padded with zeros, and last such fields passed through ByteWriter
 * and ByteReader. The tests name the language in each call, except the final one, which relies on
 * the language index in effect and so has to change it and put it back.
 */
#include "platform/TextCodec.h"

#include "platform/ByteBuffer.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {

// Gives the expected bytes the type EncodeAnsiField's result is compared in. Each char is
// converted modulo 256, so 0x8E becomes 142 even where char is signed.
std::vector<std::uint8_t> Bytes(const QByteArray& a)
{
    return {a.begin(), a.end()};
}

} // namespace

TEST(TextCodec, CodePageByLanguage)
{
    EXPECT_EQ(AnsiCodePageForLanguage(kLanguageChinese), 936);
    EXPECT_EQ(AnsiCodePageForLanguage(kLanguageEnglish), 1252);
    EXPECT_EQ(AnsiCodePageForLanguage(kLanguageJapanese), 932);
    EXPECT_EQ(AnsiCodePageForLanguage(kLanguageFrench), 1252);
    EXPECT_EQ(AnsiCodePageForLanguage(kLanguageSpanish), 1252);
    EXPECT_EQ(AnsiCodePageForLanguage(7), 1252);
}

TEST(TextCodec, KnownBytesAndRoundTrips)
{
    struct Case
    {
        int language;
        const char* text;
        QByteArray bytes;
    };
    // The Chinese literal is split before its A because a hex escape takes in every hex digit
    // after it. In the first Japanese row each kanji takes two bytes and each half-width katakana
    // one, so C3 DE B0 C0 are four characters.
    const Case cases[] = {
        {kLanguageChinese, "花样A",
         QByteArray("\xBB\xA8\xD1\xF9"
                    "A")},
        {kLanguageJapanese, "刺繍ﾃﾞｰﾀ", QByteArray("\x8E\x68\x8F\x4A\xC3\xDE\xB0\xC0")},
        {kLanguageJapanese, "～", QByteArray("\x81\x60")},
        {kLanguageFrench, "Été à 5€", QByteArray("\xC9t\xE9 \xE0 5\x80")},
        {kLanguageSpanish, "Año ¿sí?", QByteArray("A\xF1o \xBFs\xED?")},
        {kLanguageEnglish, "plain", QByteArray("plain")},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(EncodeAnsi(text, c.language), c.bytes) << c.text;
        EXPECT_EQ(DecodeAnsi(c.bytes, c.language), text) << c.text;
    }
}

TEST(TextCodec, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8("A中B"), kLanguageEnglish), QByteArray("A?B"));
    // Three UTF-16 units precede the x, one for é and two for the emoji, yet two question marks
    // are expected.
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8("é😀x"), kLanguageJapanese), QByteArray("??x"))
        << "a surrogate pair is one character, one '?'";
    // The z after the unpaired high surrogate must not be swallowed as its second half.
    EXPECT_EQ(EncodeAnsi(QString(QChar(0xD800)) + "z", kLanguageChinese), QByteArray("?z"))
        << "lone surrogate";
    // 0x20 cannot be a trail byte, so 0x81 alone becomes the question mark and the space is
    // decoded as itself.
    EXPECT_EQ(DecodeAnsi(QByteArray("a\x81\x20"
                                    "b"),
                         kLanguageJapanese),
              "a? b")
        << "lead byte without trail";
    EXPECT_EQ(DecodeAnsi(QByteArray("ab\x82"), kLanguageJapanese), "ab?") << "cut at the end";
}

// The five bytes Windows-1252 leaves without a printable character stand for the
// control characters of the same number, both ways, as the system's conversion does,
// so such a byte in a stored text survives reading and writing again.
TEST(TextCodec, UnassignedWindows1252BytesRoundTripAsControlCharacters)
{
    // The closing 0x80 is an assigned byte, the euro sign, which must still map to U+20AC and not
    // to control character 0x80.
    const QByteArray bytes("a\x81"
                           "b\x8D\x8F\x90\x9D\x80",
                           8);
    QString text = "a";
    text += QChar(0x81);
    text += "b";
    for (const char16_t c : {u'\x8D', u'\x8F', u'\x90', u'\x9D', u'\x20AC'})
        text += QChar(c);
    for (const int language : {kLanguageEnglish, kLanguageFrench, kLanguageSpanish}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(DecodeAnsi(bytes, language), text);
        EXPECT_EQ(EncodeAnsi(text, language), bytes);
        // The text takes eight bytes, so a field of ten ends in two zeros.
        EXPECT_EQ(EncodeAnsiField(text, 10, language), Bytes(bytes + QByteArray(2, '\0')));
    }
    // Other code pages have no such characters.
    EXPECT_EQ(EncodeAnsi(QString(QChar(0x81)), kLanguageJapanese), QByteArray("?"));
}

TEST(TextCodec, DecodingStopsAtTheFirstZero)
{
    // C would appear in the result if decoding dropped only the trailing zeros.
    const std::uint8_t field[] = {'A', 'B', 0, 'C', 0, 0};
    EXPECT_EQ(DecodeAnsi(field, kLanguageEnglish), "AB");
    const std::uint8_t empty[] = {0, 'x'};
    EXPECT_EQ(DecodeAnsi(empty, kLanguageEnglish), "");
    EXPECT_EQ(DecodeAnsi(std::span<const std::uint8_t>(), kLanguageEnglish), "");
}

// A field is cut at a character boundary: a double-byte character that does not
// fit whole is left out rather than split.
TEST(TextCodec, FieldsNeverCutACharacterInHalf)
{
    const QString text = QString::fromUtf8("ab刺繍"); // 2 + 2 + 2 bytes in CP932
    // After ab and one kanji a single byte is left, too small for the second kanji, so it stays
    // zero. Expected arrays with zeros need their length, since QByteArray otherwise stops at the
    // first one.
    EXPECT_EQ(EncodeAnsiField(text, 5, kLanguageJapanese), Bytes(QByteArray("ab\x8E\x68\x00", 5)));
    EXPECT_EQ(EncodeAnsiField(text, 6, kLanguageJapanese), Bytes(QByteArray("ab\x8E\x68\x8F\x4A", 6)))
        << "a text that fills the field has no terminating zero";
    EXPECT_EQ(EncodeAnsiField(text, 8, kLanguageJapanese), Bytes(QByteArray("ab\x8E\x68\x8F\x4A\0\0", 8)));
    EXPECT_EQ(EncodeAnsiField(QString::fromUtf8("花"), 1, kLanguageChinese), Bytes(QByteArray("\0", 1)));
    EXPECT_EQ(EncodeAnsiField(QString::fromUtf8("Straße"), 4, kLanguageFrench), Bytes(QByteArray("Stra")));
    EXPECT_EQ(EncodeAnsiField(QString(), 3, kLanguageFrench), Bytes(QByteArray("\0\0\0", 3)));
}

TEST(TextCodec, ReadAndWriteFieldsThroughByteBuffers)
{
    ByteWriter w;
    // Four characters need eight bytes; three fit in six, and the seventh is zero.
    w.Bytes(EncodeAnsiField(QString::fromUtf8("花样设计"), 7, kLanguageChinese));
    // This value reads back correctly only if ReadAnsiField consumes all seven bytes, not just
    // those up to the zero.
    w.U16(0xBEEF);
    ByteReader r(w.Data());
    EXPECT_EQ(ReadAnsiField(r, 7, kLanguageChinese), QString::fromUtf8("花样设"));
    EXPECT_EQ(r.U16(), 0xBEEF);
    // Nothing is left to read. The empty text looks like that of an empty field, so only Ok tells
    // the failure.
    EXPECT_EQ(ReadAnsiField(r, 1, kLanguageChinese), "");
    EXPECT_FALSE(r.Ok());
}

TEST(TextCodec, DefaultsFollowTheLanguageInEffect)
{
    // Kept so that later tests in the same process find the language they would have had without
    // this one.
    const int previous = GetLanguageIndex();
    SetLanguageIndex(kLanguageJapanese);
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8("刺")), QByteArray("\x8E\x68"));
    EXPECT_EQ(DecodeAnsi(QByteArray("\x8E\x68")), QString::fromUtf8("刺"));
    SetLanguageIndex(kLanguageEnglish);
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8("刺")), QByteArray("?"));
    SetLanguageIndex(previous);
}
