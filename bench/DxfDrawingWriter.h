#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// DXF drawings written as text, for the DXF benchmark and the linear-cost checks.
namespace dxfbench {

// Writes the drawing in pieces, so making it takes little memory of its own.
class DrawingWriter
{
public:
    explicit DrawingWriter(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
    ~DrawingWriter()
    {
        Flush();
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    DrawingWriter(const DrawingWriter&) = delete;
    DrawingWriter& operator=(const DrawingWriter&) = delete;

    // Group code and value pairs, one per line.
    DrawingWriter& Pair(int code, const std::string& value)
    {
        m_buffer += std::to_string(code);
        m_buffer += '\n';
        m_buffer += value;
        m_buffer += '\n';
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }
    DrawingWriter& Raw(const std::string& text)
    {
        m_buffer += text;
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }

private:
    void Flush()
    {
        if (m_file != nullptr && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            std::abort();
        m_buffer.clear();
    }
    std::FILE* m_file;
    std::string m_buffer;
};

inline std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// The entity head as an R2000 drawing writes it: handle, owner, subclass, layer.
inline void EntityHead(DrawingWriter& w, const char* kind, int handle, int layer, const char* subclass)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", handle);
    w.Pair(0, kind).Pair(5, hex).Pair(330, "1F").Pair(100, "AcDbEntity");
    w.Pair(8, "L" + std::to_string(layer)).Pair(100, subclass);
}

// A drawing of `entities` entities, the mix of a typical outline drawing (lines,
// circles, short polylines with a bulge, arcs, ellipses) on eight coloured layers, in
// rows of 250, `rowStep` apart.
inline void WriteMixedDrawing(const std::string& path, int entities, double rowStep)
{
    DrawingWriter w(path);
    w.Pair(0, "SECTION").Pair(2, "HEADER").Pair(9, "$ACADVER").Pair(1, "AC1015").Pair(0, "ENDSEC");
    w.Pair(0, "SECTION").Pair(2, "TABLES").Pair(0, "TABLE").Pair(2, "LAYER").Pair(70, "8");
    for (int i = 0; i < 8; ++i)
        w.Pair(0, "LAYER").Pair(2, "L" + std::to_string(i)).Pair(70, "0").Pair(62, std::to_string(i + 1));
    w.Pair(0, "ENDTAB").Pair(0, "ENDSEC");
    w.Pair(0, "SECTION").Pair(2, "ENTITIES");
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 250) * 1.7, y = (i / 250) * rowStep;
        const int layer = i % 8, handle = 0x100 + i, kind = i % 10;
        if (kind < 4) {
            EntityHead(w, "LINE", handle, layer, "AcDbLine");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0");
            w.Pair(11, Number(x + 1.2)).Pair(21, Number(y + 0.7 - 0.3 * kind)).Pair(31, "0.0");
        } else if (kind < 6) {
            EntityHead(w, "CIRCLE", handle, layer, "AcDbCircle");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0").Pair(40, "0.5");
        } else if (kind < 8) {
            EntityHead(w, "LWPOLYLINE", handle, layer, "AcDbPolyline");
            w.Pair(90, "4").Pair(70, kind == 7 ? "1" : "0");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(42, "0.4");
            w.Pair(10, Number(x + 0.6)).Pair(20, Number(y + 0.2));
            w.Pair(10, Number(x + 1.0)).Pair(20, Number(y + 0.9));
            w.Pair(10, Number(x + 0.3)).Pair(20, Number(y + 1.1));
        } else if (kind == 8) {
            EntityHead(w, "ARC", handle, layer, "AcDbCircle");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0").Pair(40, "0.6");
            w.Pair(100, "AcDbArc").Pair(50, "15.0").Pair(51, "200.0");
        } else {
            EntityHead(w, "ELLIPSE", handle, layer, "AcDbEllipse");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0");
            w.Pair(11, "0.8").Pair(21, "0.2").Pair(31, "0.0").Pair(40, "0.5").Pair(41, "0.0");
            w.Pair(42, "6.283185307179586");
        }
    }
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

} // namespace dxfbench
