// The whole open of a drawing as the editor opens it: the bytes written as a file and
// opened by a new design with every layer of the drawing chosen (joined or not, by the
// first byte), so the read, the conversion, the count of what the design would hold,
// the outlines and their stitches, and the joining all run. Run under a bound on the
// resident size (tests/fuzz/CMakeLists.txt) and within a smaller design than the
// editor's: what a drawing makes is held to it as it is made. Every input must be refused or opened; an open
// design holds no more than one design may, and a refused one holds nothing.
#include "document/AppServices.h"
#include "document/DocumentFiles.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr CDesignCount kFuzzDrawingLimit{kMaxDesignOutlines, 100'000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static QTemporaryDir dir;
    if (size > (1u << 20) || !dir.isValid())
        return 0;
    const QString path = dir.filePath(QStringLiteral("drawing.dxf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QStringList layers;
    {
        CDXF probe;
        if (probe.ReadBytes(std::string(reinterpret_cast<const char*>(data), size)) >= 0)
            probe.GetLayerNames(layers);
    }
    if (layers.isEmpty())
        layers = {QStringLiteral("0")};

    CMessageBoxRecorder boxes;
    CAppServices& services = GetAppServices();
    services.m_DxfLayers = layers;
    services.m_DxfColours.clear();
    services.m_DxfConnect = size > 0 && (data[0] & 1) != 0;
    CQV518KDoc doc;
    // A design of a twentieth of the limit: the stitches of a valid drawing cost seconds
    // a hundred thousand under the sanitizer, and a drawing is refused as soon as it
    // passes what it may make, so no input costs more than that.
    doc.m_DrawingLimit = kFuzzDrawingLimit;
    const short status = doc.ReadDxfFile(path);
    services.m_DxfLayers.clear();
    services.m_DxfColours.clear();
    if (status == kDesignTooLarge && !doc.m_Outlines.empty())
        __builtin_trap();
    const CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    if (status >= 0 &&
        (held.outlines > kFuzzDrawingLimit.outlines || held.needlePoints > kFuzzDrawingLimit.needlePoints))
        __builtin_trap();
    return 0;
}
