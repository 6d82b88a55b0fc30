// Feeds arbitrary bytes to the open dialog's ".emb" thumbnail as a file, the way the
// dialog draws one: the stored picture when it holds a set bit, else the design read
// apart and drawn. Every input is drawn as a picture, a design or a white box inside the
// 64 x 64 image, never read past its end, and never asks anything. A design drawn is the
// editor's picture of it: the document's, opened with the question answered No.
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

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
    {
        // A box would be recorded here, answered with its default.
        CMessageBoxRecorder recorder;
        CDC dc(target);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
        if (!recorder.Boxes().empty())
            std::abort();
    }
    // A file storing no picture that the editor opens cleanly shows the editor's picture.
    constexpr std::size_t kPictureAt = 284, kPictureEnd = 2332;
    if (size >= kPictureEnd &&
        std::any_of(data + kPictureAt, data + kPictureEnd, [](uint8_t b) { return b != 0; }))
        return 0;
    CMessageBoxRecorder recorder;
    for (int i = 0; i < 256; ++i)
        recorder.Reply(IDNO);
    CQV518KDoc doc;
    if (doc.ParseEmbData(std::span(data, size)) != 0)
        return 0;
    static QImage editor(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize,
                         QImage::Format_RGB32);
    {
        CDC dc(editor);
        doc.DrawThumbnail(&dc);
    }
    if (editor != target)
        std::abort();
    return 0;
}
