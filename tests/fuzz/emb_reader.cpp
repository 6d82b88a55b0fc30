// Feeds arbitrary bytes to the design file reader: every input must give an error
// status or a design, never a crash, a hang or a read outside the bytes. The format
// layer is driven alone and through the document, which builds the outlines.
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    const std::span<const std::uint8_t> bytes(data, size);

    int version = 0;
    if (ReadEmbVersion(bytes, &version) == 0) {
        EmbSections sections;
        EmbDesignHead head;
        std::vector<EmbFileRecord> records;
        if (ReadEmbFileHeader(bytes, version, sections) == 0 && ReadEmbDesignInfo(bytes, version, head) == 0)
            ReadEmbOutlineSection(bytes, version, sections, 500, records);
        ReadEmbPalette(bytes, version);
        ReadEmbScale(bytes, version);
    }

    // Multi-shape records ask whether to regenerate: answer No so that a run stays
    // within the reader.
    CMessageBoxRecorder recorder;
    for (int i = 0; i < 256; ++i)
        recorder.Reply(IDNO);
    CQV518KDoc doc;
    doc.ParseEmbData(bytes);
    for (const auto& outline : doc.m_Outlines) {
        CRect r = outline->GetUnionRect(true);
        (void)r;
    }
    return 0;
}
