// Feeds arbitrary bytes to the background picture's loader: every input must be
// refused or give a picture whose size and drawing are safe to take.
#include "document/Picture.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QImage target(16, 16, QImage::Format_RGB32);
    // Decoding stays within a small budget, so a huge declared size is refused quickly.
    QImageReader::setAllocationLimit(64);
    if (size > (1u << 20))
        return 0;
    CPicture picture;
    if (picture.LoadFromBuffer(data, static_cast<int>(size))) {
        CDC dc(target);
        picture.GetSize(&dc);
        picture.Render(&dc, 0, 0, 16, 16);
    }
    return 0;
}
