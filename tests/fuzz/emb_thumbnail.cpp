// Feeds arbitrary bytes to the open dialog's ".emb" thumbnail: every input is drawn
// as a picture or a white box inside the 64 x 64 image, never read past its end.
#include "document/OpenDialog.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QImage target(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize,
                         QImage::Format_RGB32);
    if (size > 4096)
        return 0;
    const QByteArray head(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CDC dc(target);
    CEmbFileDialog::DrawEmbHeadThumbnail(dc, head, QString());
    return 0;
}
