// Feeds arbitrary bytes to the open dialog's ".emb" thumbnail as a file, the way the
// dialog draws one: the stored picture when it holds a set bit, else the design read
// and drawn by a document of its own. Every input is drawn as a picture, a design or a
// white box inside the 64 x 64 image, never read past its end.
#include "document/OpenDialog.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/design.emb");
    static QImage target(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize,
                         QImage::Format_RGB32);
    if (size > (1u << 16))
        return 0;
    {
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }
    // Multi-shape records ask whether to regenerate: answer No so that a run stays
    // within the reader.
    CMessageBoxRecorder recorder;
    for (int i = 0; i < 256; ++i)
        recorder.Reply(IDNO);
    CDC dc(target);
    CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
    return 0;
}
