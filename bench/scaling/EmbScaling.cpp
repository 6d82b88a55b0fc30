// Linear-cost check of the design-file reader: a design of 100,000 stitches and one of
// 1,000,000, opened as a design (outlines built into a document), from the file's bytes
// and from the file itself.
#include "ScalingCheck.h"

#include "document/QV518KDoc.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kOutlineStitches = 10000;

// 10 outlines of 10,000 needle points per scale, in zigzag rows: a feed and a trim
// every 500 points and a speed code every 1000, so groups close as in real designs.
void FillDesign(CQV518KDoc& doc, int scale)
{
    for (int k = 0; k < 10 * scale; ++k) {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = static_cast<WORD>(k % 16);
        for (int i = 0; i < kOutlineStitches; ++i) {
            CNeedlePoint p;
            p.x = -30000 + (i % 200) * 300;
            p.y = -30000 + (k % 10) * 6000 + (i / 200) * 100 + (i % 2) * 40;
            p.m_Color = o.m_Color;
            p.m_StitchOrFeed = (i % 500 == 0) ? kNeedleFeed : kNeedleStitch;
            if (i % 500 == 499)
                p.m_CodeFlags = kCodeTrim;
            if (i % 1000 == 250)
                p.m_Speed = 1u << 2;
            o.m_NeedlePoints.push_back(p);
        }
        o.UpdateGeometry();
        doc.AddOutline(o, false);
    }
}

QString g_Folder;
QString g_Path;
QByteArray g_Bytes;

QString DesignPath(int scale)
{
    return g_Folder + QStringLiteral("/design-x%1.emb").arg(scale);
}

// Opens the design and stops the child when it does not read back whole.
void ExpectRead(short status, const CQV518KDoc& doc, const char* what)
{
    if (status != 0 || doc.m_Outlines.size() < 10) {
        std::fprintf(stderr, "%s: status %d, %zu outlines\n", what, status, doc.m_Outlines.size());
        std::_Exit(1);
    }
}

// Writes both designs in a child of its own, so this process (whose children inherit
// its resident size) never holds a design.
bool WriteDesigns()
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        for (int scale : {1, 10}) {
            CQV518KDoc doc;
            FillDesign(doc, scale);
            if (doc.WriteEmbFile(DesignPath(scale)) != 0)
                std::_Exit(1);
        }
        std::_Exit(0);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_Folder = dir.path();
    if (!WriteDesigns())
        return 1;
    CMessageBoxRecorder boxes; // a damaged design would ask; none may
    return RunScalingChecks({
        {"design file from bytes",
         [](int scale) {
             QFile file(DesignPath(scale));
             if (file.open(QIODevice::ReadOnly))
                 g_Bytes = file.readAll();
         },
         [] {
             CQV518KDoc doc;
             const short status =
                 doc.ParseEmbData(std::span(reinterpret_cast<const std::uint8_t*>(g_Bytes.constData()),
                                            static_cast<std::size_t>(g_Bytes.size())));
             ExpectRead(status, doc, "design file from bytes");
         }},
        {"design file from a file", [](int scale) { g_Path = DesignPath(scale); },
         [] {
             CQV518KDoc doc;
             ExpectRead(doc.ReadEmbFile(g_Path), doc, "design file from a file");
         }},
    });
}
