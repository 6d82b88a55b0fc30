#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The yardstick of the ROM text reading: the least a reader of a ".MOT" or ".HEX" file
// done well must do. The file is read whole into a buffer kept from call to call; each
// line's record is decoded with a table of hex digits straight into a 256 KB image of
// 0xFF at its address, refusing an address past the image, and its length and checksum
// checked. No line is copied and nothing else is made.
class CRomTextPlain
{
public:
    CRomTextPlain()
    {
        m_Digits.fill(-1);
        for (int c = '0'; c <= '9'; ++c)
            m_Digits[c] = static_cast<std::int16_t>(c - '0');
        for (int c = 'A'; c <= 'F'; ++c)
            m_Digits[c] = m_Digits[c + 'a' - 'A'] = static_cast<std::int16_t>(c - 'A' + 10);
    }

    // Reads the file into image; false when it cannot be read or a record is bad.
    bool Read(const std::string& path, bool mot, std::vector<std::uint8_t>& image)
    {
        if (!Load(path))
            return false;
        image.assign(kImageSize, 0xFF);
        const char* p = m_Text.get();
        const char* const end = p + m_Length;
        std::uint32_t base = 0;
        while (p < end) {
            const char* lineEnd =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd)
                lineEnd = end;
            const char* last = lineEnd;
            while (last > p && (last[-1] == '\r' || last[-1] == ' '))
                --last;
            if (last > p) {
                const int r = mot ? SRecord(p, last, image.data()) : HexRecord(p, last, image.data(), base);
                if (r != 0)
                    return r > 0; // the end record, or a bad one
            }
            p = lineEnd + 1;
        }
        return false; // no end record
    }

private:
    static constexpr std::uint32_t kImageSize = 0x40000;

    bool Load(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st
        {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        const auto size = static_cast<std::size_t>(st.st_size);
        if (size > m_Capacity) {
            m_Text = std::make_unique_for_overwrite<char[]>(size);
            m_Capacity = size;
        }
        m_Length = 0;
        while (m_Length < size) {
            const ssize_t got = ::read(fd, m_Text.get() + m_Length, size - m_Length);
            if (got <= 0)
                break;
            m_Length += static_cast<std::size_t>(got);
        }
        ::close(fd);
        return m_Length == size;
    }

    // The byte of the two hex digits at p, or a negative number.
    int Byte(const char* p) const
    {
        return m_Digits[static_cast<unsigned char>(p[0])] << 4 | m_Digits[static_cast<unsigned char>(p[1])];
    }

    // 0 for a record read, 1 for the end record, -1 for a bad one.
    int SRecord(const char* p, const char* last, std::uint8_t* image) const
    {
        if (last - p < 6 || p[0] != 'S')
            return -1;
        const char type = p[1];
        const int count = Byte(p + 2);
        if (count < 1 || last - p != 4 + 2 * count)
            return -1;
        const int addressBytes = type == '1' ? 2 : type == '2' ? 3 : type == '3' ? 4 : 0;
        int sum = count;
        std::uint32_t address = 0;
        const char* q = p + 4;
        for (int i = 0; i < addressBytes; ++i, q += 2) {
            const int b = Byte(q);
            if (b < 0)
                return -1;
            address = address << 8 | static_cast<std::uint32_t>(b);
            sum += b;
        }
        const int data = count - 1 - addressBytes;
        if (addressBytes != 0 && (data < 0 || address + static_cast<std::uint32_t>(data) > kImageSize))
            return -1;
        std::uint8_t* to = addressBytes != 0 ? image + address : nullptr;
        for (int i = 0; i < data; ++i, q += 2) {
            const int b = Byte(q);
            if (b < 0)
                return -1;
            if (to)
                to[i] = static_cast<std::uint8_t>(b);
            sum += b;
        }
        const int checksum = Byte(q);
        if (checksum < 0 || ((sum + checksum) & 0xFF) != 0xFF)
            return -1;
        return type >= '7' && type <= '9' ? 1 : 0; // S0, S5 and S6 carry no data
    }

    int HexRecord(const char* p, const char* last, std::uint8_t* image, std::uint32_t& base) const
    {
        if (last - p < 11 || p[0] != ':')
            return -1;
        // count, address (2), type, data, checksum
        const int count = Byte(p + 1);
        if (count < 0 || last - p != 11 + 2 * count)
            return -1;
        const int high = Byte(p + 3);
        const int low = Byte(p + 5);
        const int type = Byte(p + 7);
        if ((high | low | type) < 0)
            return -1;
        int sum = count + high + low + type;
        const std::uint32_t address =
            base + (static_cast<std::uint32_t>(high) << 8 | static_cast<std::uint32_t>(low));
        if (type == 0 && address + static_cast<std::uint32_t>(count) > kImageSize)
            return -1;
        std::uint8_t* to = type == 0 ? image + address : nullptr;
        std::uint32_t value = 0;
        const char* q = p + 9;
        for (int i = 0; i < count; ++i, q += 2) {
            const int b = Byte(q);
            if (b < 0)
                return -1;
            if (to)
                to[i] = static_cast<std::uint8_t>(b);
            value = value << 8 | static_cast<std::uint32_t>(b);
            sum += b;
        }
        const int checksum = Byte(q);
        if (checksum < 0 || ((sum + checksum) & 0xFF) != 0)
            return -1;
        if (type == 1)
            return 1;
        if (type == 2)
            base = (value & 0xFFFF) << 4;
        else if (type == 4)
            base = (value & 0xFFFF) << 16;
        return 0;
    }

    std::array<std::int16_t, 256> m_Digits{};
    std::unique_ptr<char[]> m_Text;
    std::size_t m_Capacity = 0;
    std::size_t m_Length = 0;
};
