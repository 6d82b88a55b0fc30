#pragma once

#include "model/DesignLimits.h"
#include "model/NeedlePoint.h"
#include "model/OutlineShapes.h"
#include "model/Palette.h"
#include "platform/Geometry.h"
#include "platform/LargePageArena.h"
#include "platform/WinTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {
class CFileParts;
}

class CDC;

// How a drawing is opened, so that a preview's mark says what its open will do: the
// unit its shapes are converted at (millimetres a model unit; the scale is twice
// it), fitted from there or not, whether drawing units are millimetres (else inches),
// the pitches its outlines' stitches are made with, what the design holds already
// and what one may hold, whether stitches are made at all (an image's outlines
// have none, so only they are counted), and whether its paths are joined first
// ("Outlines are connected automatically", with stitches only: the joined outlines are
// then counted, document/formats/DrawingJoins.h), paths joining only within one palette index of
// the design's palette, given as the open gives it (an import as an import does). The
// defaults are those of an open into a new design with the settings' defaults.
struct CDxfOpenSettings
{
    double unit = 0.0125;
    bool fitScale = true;
    bool millimetres = true;
    double maxPitch = 20.0;
    double minPitch = 0.05;
    CDesignCount held{};
    CDesignCount limit{kMaxDesignOutlines, kMaxDesignNeedlePoints};
    bool stitches = true;
    bool connect = false;
    std::vector<DWORD> palette{kDefaultDesignPalette.begin(), kDefaultDesignPalette.end()};
    bool importColours = false;

    // The palette index a drawing colour takes.
    WORD ColourIndex(COLORREF colour) const
    {
        return importColours ? static_cast<WORD>(ClosestPaletteIndex(palette, colour))
                             : static_cast<WORD>(NearestPaletteIndex(palette, colour));
    }
};

// One DXF drawing: read as text lines into its layer table and the entities the
// editor uses (DxfReader.cpp), converted into shapes in model units
// (DxfShapes.cpp; the preview drawn from them in DxfPreview.cpp, so reading and
// converting need no Qt GUI), and the writer of a needle-point list as a drawing
// (DxfWriter.cpp). Drawing coordinates are doubles in drawing units with y up;
// model units have y down.
//
// Reading takes a regular file whole (platform::ReadRegularFileBytes) as trimmed lines
// of any length; pairs are walked twice, once for the sections, once for the entities,
// and a number is its value's leading decimal after one '+' at most, correctly
// rounded whatever the locale. A block is found by the name in its own BLOCK head
// (indexed once). A drawing takes memory after what it holds: a vertex count is bounded
// by the pairs left in the file, the vertices counts make up beyond those present by the
// file's own size across the drawing (past that the read fails with kOutOfMemory), an
// entity goes into the drawing's storage only once it is kept, its vertices in a list of
// their exact size, and insertions stop once their copies outgrow a bound. The
// conversion applies the colour table, the layer choice, bulges and unit fitting (each
// pass enlarges a unit that does not fit, at most 64 passes; one that can only find a
// larger unit takes its shapes' bounds without making them); ellipse extents are in
// closed form; the chosen layers and colours are looked up in time independent of their
// number. The writer puts the needle points out as POLYLINEs through
// platform::SaveFileAtomically.
//
// Statuses are the design files' signed 16-bit ones: negative an error, otherwise
// the OR of warning bits.
class CDXF
{
public:
    // Reader statuses and warning bits.
    enum EStatus : short
    {
        kBadExtension = -1,
        kCannotOpen = -3,
        kBadData = -4,
        kReadFailed = -5,
        kCannotWrite = -7,
        kOutOfMemory = -8,
        kDoesNotFit = -9,
        kNoData = -14,
        // A read or conversion ended by its stop (SetStop): only previews set one, and
        // they show nothing of it.
        kStopped = -17,
    };
    enum EWarning : short
    {
        kWarnZeroLine = 1,
        kWarnArc = 2,
        kWarnCircle = 4,
        kWarnEllipse = 8,
        kWarnInsert = 16,
        kWarnAttributes = 32,
        kWarnExternalBlock = 64,
        kWarnMline = 128,
        kWarnSpline = 256,
        kWarnPolyline = 512,
        kWarnNoStitches = 0x800,
    };

    class CDXFObject;
    // Ends an entity's life: one made in a drawing's storage (see m_Storage) leaves its
    // bytes there, any other is deleted.
    struct CDXFObjectDeleter
    {
        void operator()(CDXFObject* object) const noexcept;
    };
    using CDXFObjectPtr = std::unique_ptr<CDXFObject, CDXFObjectDeleter>;

    // Memory for a drawing's lists of entities and vertices from its storage;
    // default-made (and in every copy of a list) its own (platform::AllocateLargePages),
    // given back as the list grows. The storage never takes memory back, so a list made
    // there is made at its final size.
    template <class T> struct CStorageAllocator
    {
        using value_type = T;
        using propagate_on_container_copy_assignment = std::false_type;
        using propagate_on_container_move_assignment = std::false_type;
        using propagate_on_container_swap = std::false_type;

        CStorageAllocator() noexcept = default;
        explicit CStorageAllocator(platform::LargePageArena* storage) noexcept : arena(storage) {}
        template <class U> CStorageAllocator(const CStorageAllocator<U>& other) noexcept : arena(other.arena)
        {}

        T* allocate(std::size_t n)
        {
            if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
                throw std::bad_alloc();
            if (arena == nullptr)
                return static_cast<T*>(platform::AllocateLargePages(n * sizeof(T)));
            return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
        }
        void deallocate(T* p, std::size_t n) noexcept
        {
            if (arena == nullptr)
                platform::FreeLargePages(p, n * sizeof(T));
        }
        CStorageAllocator select_on_container_copy_construction() const { return {}; }
        friend bool operator==(const CStorageAllocator& a, const CStorageAllocator& b)
        {
            return a.arena == b.arena;
        }

        platform::LargePageArena* arena = nullptr;
    };

    // The drawing's own list lives in its storage, reserved once for every entity that
    // could be kept, so it never grows there; a block's on the heap, which takes back
    // what it outgrows.
    using CDXFObjectList = std::vector<CDXFObjectPtr, CStorageAllocator<CDXFObjectPtr>>;

    class CDXFObject
    {
    public:
        CDXFObject() = default;
        CDXFObject(const CDXFObject&) = default;
        CDXFObject& operator=(const CDXFObject&) = default;
        virtual ~CDXFObject() = default;
        virtual int GetType() const = 0;
        // A copy of its own on the heap.
        virtual CDXFObjectPtr Clone() const = 0;

        QString m_Layer = QStringLiteral("0");
        int m_Colour = 256; // 256 by layer, 0 by block

    private:
        friend class CDXF;
        friend struct CDXFObjectDeleter;
        // Whether the object lives in a drawing's storage; no copy does.
        struct StorageMark
        {
            bool inStorage = false;
            StorageMark() = default;
            StorageMark(const StorageMark&) noexcept {}
            StorageMark& operator=(const StorageMark&) noexcept { return *this; }
        };
        StorageMark m_Storage;
    };

    template <int Type, class Derived> class CTyped : public CDXFObject
    {
    public:
        int GetType() const override { return Type; }
        CDXFObjectPtr Clone() const override
        {
            return CDXFObjectPtr(new Derived(static_cast<const Derived&>(*this)));
        }
    };

    class CDXFObjPoint : public CTyped<0, CDXFObjPoint>
    {
    public:
        double x = 0.0, y = 0.0;
    };
    class CDXFLine : public CTyped<1, CDXFLine>
    {
    public:
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    };
    class CDXFArc : public CTyped<2, CDXFArc>
    {
    public:
        double cx = 0.0, cy = 0.0, radius = 0.0, start = 0.0, end = 0.0; // degrees
    };
    class CDXFCircle : public CTyped<3, CDXFCircle>
    {
    public:
        double cx = 0.0, cy = 0.0, radius = 0.0;
    };
    class CDXFEllipse : public CTyped<4, CDXFEllipse>
    {
    public:
        double cx = 0.0, cy = 0.0;
        double majorX = 0.0, majorY = 0.0; // relative to the centre
        double ratio = 0.0;                // minor / major
        double start = 0.0, end = 0.0;     // parameters in radians
    };
    struct CDXFVertex
    {
        enum EFlag
        {
            kPlain = 0,
            kBulge = 1,
            kFitted = 2, // extra vertex made by curve fitting
        };
        int flag = kPlain;
        double x = 0.0, y = 0.0, bulge = 0.0;
    };
    using CDXFVertexList = std::vector<CDXFVertex, CStorageAllocator<CDXFVertex>>;
    class CDXFPolyline : public CTyped<5, CDXFPolyline>
    {
    public:
        CDXFPolyline() = default;
        // Its vertices in the storage.
        explicit CDXFPolyline(platform::LargePageArena* storage)
            : vertices(CStorageAllocator<CDXFVertex>(storage))
        {}

        int closed = 0;
        CDXFVertexList vertices;
    };
    class CDXFBlock : public CTyped<6, CDXFBlock>
    {
    public:
        CDXFBlock() = default;
        CDXFBlock(const CDXFBlock& other);
        CDXFBlock& operator=(const CDXFBlock&) = delete;

        QString name;
        double x = 0.0, y = 0.0; // insertion point
        double rotation = 0.0;   // degrees
        double xScale = 1.0, yScale = 1.0;
        int rows = 1, columns = 1;
        double rowSpacing = 0.0, columnSpacing = 0.0;
        double baseX = 0.0, baseY = 0.0;
        CDXFObjectList entities;
    };

    CDXF() = default;
    CDXF(const CDXF&) = delete;
    CDXF& operator=(const CDXF&) = delete;
    virtual ~CDXF() = default;

    // Reading (DxfReader.cpp).
    short ReadFile(const QString& path);
    // Reads a drawing already in memory; the extension and file checks are the caller's.
    short ReadBytes(std::string bytes);
    void Clear();
    bool GetLayerNames(QStringList& out) const;

    // Conversion into shapes (DxfShapes.cpp). layers and colours may be null (all).
    // ReadShapes is the whole of opening or importing a drawing up to its shapes: the
    // file read and the chosen layers and colours (all where a list is empty)
    // converted, unit in and out as for ConvertToShapes. The first error, else the
    // read's and the conversion's statuses together.
    static short ReadShapes(const QString& path, const QStringList& layers, const std::vector<DWORD>& colours,
                            bool millimetres, bool fitScale, double* unit, CShapeList& shapes);
    // Runs out of memory as kOutOfMemory, with no shapes.
    short ConvertToShapes(const QStringList* layers, const std::vector<DWORD>* colours, bool millimetres,
                          bool fitScale, double* unit, CShapeList& shapes);
    // One layer's conversion: what ConvertToShapes gives with that layer alone.
    struct CLayerShapes
    {
        short status = kNoData;
        double unit = 0.0; // the fitted unit, where the status is not negative
        CShapeList shapes;
    };
    // Each named layer converted as ConvertToShapes converts it alone (the same colours
    // and choices, each starting from unit), one entry per name in order. The drawing is
    // walked once to sort its entities, those of insertions included, by the layer that
    // chooses them, and each layer is then fitted from its own: the cost follows the
    // drawing, not its layers times its entities.
    std::vector<CLayerShapes> ConvertEachLayer(const QStringList& names, const std::vector<DWORD>* colours,
                                               bool millimetres, bool fitScale, double unit);
    short ConvertEntity(const QStringList* layers, const CDXFObject* object, CShapeList& shapes, bool inBlock,
                        double dx, double dy, const QString& blockLayer, int depth = 0);
    bool IsLayerSelected(const QStringList* layers, const CDXFObject* object, bool inBlock,
                         const QString& blockLayer) const;
    COLORREF GetEntityColour(int colour, const QString& layer, bool inBlock, const QString& blockLayer) const;
    static CRect GetShapesRect(const CShapeList& shapes);
    // The same, asking the stop every few thousand shapes (JoinStop.h): nothing once it
    // is set.
    static std::optional<CRect> GetShapesRect(const CShapeList& shapes, const std::atomic<bool>* stop);
    static void CenterShapes(CShapeList& shapes);
    // The same about a rectangle already taken of the shapes.
    static void CenterShapesIn(CShapeList& shapes, const CRect& rect);
    // CenterShapesIn, and then GetShapesRect of the shapes moved, in one walk.
    static CRect CenterShapesAndBound(CShapeList& shapes, const CRect& rect);
    bool GetShapeColours(std::vector<DWORD>& out);
    // Whether the converted shapes would make more than the design has room for when
    // opened with the settings: counted as the open makes them (CountDrawingDesign; joined
    // first, CountJoinedDrawingDesign, when the settings join) and no further than the
    // room. Once *stop is set (from any thread) the count ends within a few thousand steps
    // of whichever of its loops runs (JoinStop.h) or a few needle points of a generation,
    // and what it returns means nothing.
    static bool PassesLimit(const CShapeList& shapes, double unit, const CDxfOpenSettings& settings,
                            const std::atomic<bool>* stop = nullptr);
    // The thumbnail of the drawing in the box (x, y, cx, cy): a grey face, the shapes
    // converted as the settings' open converts them and drawn inside its one-pixel edge
    // (DrawShapeListPreview), crossed out when the open would be refused as more than a
    // design holds (DrawOverLimitMark). 0 when the drawing cannot be read or converted or
    // holds nothing to draw. Once *stop is set (from any thread) the work ends within a
    // few thousand entities of its read and conversion, shapes of its bounds and drawing,
    // or steps of its count (JoinStop.h), and gives 0.
    static int DrawPreview(const QString& path, CDC* dc, int x, int y, int cx, int cy,
                           const CDxfOpenSettings& settings = {}, const std::atomic<bool>* stop = nullptr);
    static void AddShape(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3,
                         CShapeList& shapes);
    static short AddArcShape(BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3,
                             CShapeList& shapes);
    static void ArcToPoints(double cx, double cy, double radius, double start, double end, double out[6]);
    static short BulgeToPoints(double x1, double y1, double x2, double y2, double bulge, double out[6]);
    static void EllipseToPoints(double cx, double cy, double majorX, double majorY, double ratio,
                                double out[6]);
    // The colour of a DXF colour number 0..255 (7 is black); numbers outside give black.
    static COLORREF ColourOfNumber(int number);

    // Writing (DxfWriter.cpp). The text goes to the file as it is made, a block of lines at
    // a time, so a save holds no more than the points and a block beside the design.
    short WriteFile(const QString& path, double unit, const CNeedlePointArray& points, bool millimetres);
    short WriteHeader(const CNeedlePointArray& points);
    short WriteEntities(const CNeedlePointArray& points);
    short WritePolyline(std::span<const CNeedlePoint> points);

    // Read-only views for callers and tests.
    const CDXFObjectList& Entities() const { return m_Entities; }
    const QHash<QString, int>& LayerTable() const { return m_LayerTable; }
    // The bytes the drawing's storage holds for its entities and vertex lists.
    std::size_t StorageBytes() const { return m_Storage.HandedOut(); }

    // An insertion of a block that is being read already (a block that inserts
    // itself, directly or through others) is dropped with warning 16, and so are
    // nested insertions deeper than this.
    static constexpr int kMaxBlockDepth = 16;
    // Entities made by block insertions across the drawing, and pairs read again for
    // them and those pairs' bytes, beyond which further insertions are dropped with
    // warning 16: each insertion reads its block anew, so nested blocks multiply the
    // work, and a long line in a block (a layer's name of a megabyte) multiplies it by
    // its length. Pairs of ordinary lines (32 bytes a pair) meet the pairs' bound first.
    static constexpr std::size_t kMaxInsertedEntities = 500'000;
    static constexpr std::size_t kMaxBlockPairs = 8'000'000;
    static constexpr std::size_t kMaxBlockBytes = kMaxBlockPairs * 32;
    // Holds the next reads' insertions to `entities` entities, never beyond the bounds
    // above. A preview that needs no more than a sample reads a drawing of any nesting
    // in a fraction of the time; the shapes kept are then a part of the drawing's.
    void LimitInsertions(std::size_t entities)
    {
        m_MaxInsertedEntities = std::min(entities, kMaxInsertedEntities);
    }
    // From now on a read or conversion ends with kStopped, its drawing or shapes then
    // meaning nothing, within a few thousand pairs or entities of *stop being set (from
    // any thread): a preview's read and conversion of a drawing of tens of megabytes
    // take seconds, and the preview may be dropped meanwhile. Null: never stopped.
    void SetStop(const std::atomic<bool>* stop) { m_Stop = stop; }
    // Whether the last read's insertions passed that bound (and later ones were dropped).
    bool InsertionsPassedLimit() const { return m_InsertedEntities > m_MaxInsertedEntities; }
    // The entities a preview's read keeps from insertions: one more than a design holds
    // outlines, so a drawing cut there would make more outlines than a design may hold
    // (each entity kept makes one at least).
    static constexpr std::size_t kPreviewInsertedEntities = 65'536;
    // So are insertions once the entities and vertices the insertions made take more
    // than this or four times the file, whichever is more: a block of many vertices
    // would otherwise take memory far beyond the file before either bound above.
    static constexpr std::size_t kLeastInsertedBytes = std::size_t{32} << 20;
    // The vertices an LWPOLYLINE's count asks for beyond those the file gives it are made
    // at (0, 0), across the drawing up to the file's size in vertices and this many
    // more; a drawing whose counts claim more is refused with kOutOfMemory, as a
    // reader believing them would run out of memory.
    static constexpr std::size_t kLeastMadeUpVertices = 4096;
    // The vertices of the polyline being read are kept for the next one up to this many;
    // a list that grew longer is given back once its polyline is stored.
    static constexpr std::size_t kMostVerticesKeptForReading = 4096;
    // A list of more vertices (8 MiB) is not copied into the storage but handed to its
    // polyline as read (in a mapping of its own, platform::AllocateLargePages).
    static constexpr std::size_t kMostVerticesStored = (std::size_t{8} << 20) / sizeof(CDXFVertex);

private:
    struct Pair
    {
        int code = 0;
        std::string_view value;
    };
    // A place in the drawing being read: the byte where a line begins and its number.
    struct LinePos
    {
        std::size_t offset = 0;
        std::size_t line = 0;
    };
    short ReadText(std::string_view text);
    std::size_t LinesAhead(std::size_t enough);
    short ReadPair(Pair* pair);
    short ScanSections();
    short ReadTables();
    short ReadEntityList(CDXFObjectList& list, bool inBlock, int depth);
    short ReadSimple(const std::string_view& kind, CDXFObjectList& list);
    short ReadLwPolyline(CDXFObjectList& list);
    short ReadPolyline(CDXFObjectList& list);
    short ReadInsert(CDXFObjectList& list, int depth);
    // Appends a polyline of the vertices read (m_Vertices), stored at their count.
    void KeepPolyline(CDXFObjectList& list, const QString* layer, int colour, int closed);
    void IndexBlocks();
    const QString& LayerName(std::string_view name);
    int LookupLayer(const QString& layer) const;

    // Where a conversion pass puts its shapes: into a list (CListOut), or only into their
    // bounding rectangle (CBoundsOut) for a pass that can only tell the fitting its
    // rectangle. Both see the same shapes in the same order.
    struct CShapesBounds;
    struct CListOut;
    struct CBoundsOut;
    template <class Out>
    short ConvertLine(const CDXFLine& e, Out& out, COLORREF colour, double dx, double dy) const;
    template <class Out>
    short ConvertArc(const CDXFArc& e, Out& out, COLORREF colour, double dx, double dy) const;
    template <class Out>
    short ConvertCircle(const CDXFCircle& e, Out& out, COLORREF colour, double dx, double dy) const;
    template <class Out>
    short ConvertEllipse(const CDXFEllipse& e, Out& out, COLORREF colour, double dx, double dy) const;
    template <class Out>
    short ConvertPolyline(const CDXFPolyline& e, Out& out, COLORREF colour, double dx, double dy) const;
    // The chosen layers hashed once per conversion (null: every layer), so choosing an
    // entity costs the same however many layers are chosen.
    using LayerSet = QSet<QString>;
    // An entity with what the insertions around it give its conversion.
    struct PlacedEntity
    {
        const CDXFObject* object = nullptr;
        double dx = 0.0, dy = 0.0;
        const QString* blockLayer = nullptr;
        bool inBlock = false;
    };
    bool IsChosen(const LayerSet* layers, const CDXFObject* object, bool inBlock,
                  const QString& blockLayer) const;
    template <class Out>
    short ConvertChosen(const LayerSet* layers, const CDXFObject* object, Out& out, bool inBlock, double dx,
                        double dy, const QString& blockLayer, int depth);
    template <class Out>
    short ConvertInsert(const LayerSet* layers, const CDXFBlock& e, Out& out, double dx, double dy,
                        int depth);
    // The shapes of an entity that is not an insertion, in its colour.
    template <class Out>
    short ConvertShape(const CDXFObject* object, Out& out, COLORREF colour, double dx, double dy) const;
    template <class Out> short ConvertPlaced(const PlacedEntity& placed, Out& out) const;
    // Every entity that gives shapes, with its layer as the layer choice reads it, in the
    // order of a conversion pass; the warning of the insertions no pass converts.
    template <class Visit>
    short PlaceEntities(const CDXFObjectList& list, bool inBlock, double dx, double dy,
                        const QString& blockLayer, int depth, Visit& visit) const;
    CPoint ToModel(double x, double y) const;
    template <class Out> short ConvertPass(const LayerSet* layers, Out& out);
    // DrawPreview apart from its answer to running out of memory.
    static int DrawPreviewOf(const QString& path, CDC* dc, int x, int y, int cx, int cy,
                             const CDxfOpenSettings& settings, const std::atomic<bool>* stop);
    // ConvertToShapes apart from its answer to running out of memory: convertPass(out) is
    // one conversion pass at m_ModelUnit into a CListOut or a CBoundsOut, and extent(box)
    // puts into a box in drawing units the points the pass starts its shapes from, which
    // tells how large its shapes will be; colours, when given, are sorted.
    template <class Pass, class Extent>
    short ConvertFitting(const Pass& convertPass, const Extent& extent, const std::vector<DWORD>* colours,
                         bool millimetres, bool fitScale, double* unit, CShapeList& shapes);
    // AddShape and AddArcShape in the nodes an earlier fitting pass left, while any are.
    static void SetShape(CShape& shape, BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2,
                         CPoint p3);
    void PutShape(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3,
                  CShapeList& shapes) const;
    template <class Out>
    static short PutArcShape(BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3, Out& out);

    // Thrown once the stop is found set, and caught where the read or conversion returns.
    struct CStopped
    {};
    // Looks at the stop every few thousand calls, and tells how far a read is
    // (platform/WorkProgress.h) as often.
    void HeedStop() const
    {
        if (m_Stop != nullptr && ++m_StopTick % 4096 == 0) {
            if (m_Stop->load(std::memory_order_relaxed))
                throw CStopped();
            ReportReadProgress();
        }
    }
    // The share of the text's two walks done, while one is read.
    void ReportReadProgress() const;

    void AppendLine(std::string line);
    // An entity made in the storage, counted against the insertions' bound while a
    // block is read.
    template <class T, class... Args> std::unique_ptr<T, CDXFObjectDeleter> Make(Args&&... args);

public:
    double m_ModelUnit = 0.0;  // millimetres per model unit
    double m_UnitFactor = 1.0; // millimetres per drawing unit

private:
    // The drawing while it is read (held by ReadFile or ReadBytes), walked line by line
    // without an index, so reading takes little memory beyond the file's own bytes;
    // every view into it is dropped when the read ends.
    std::string_view m_Text;
    // The bytes walked before the walk under way: none during the sections' scan, the
    // text's size during the entities' read.
    std::size_t m_WalkedBefore = 0;
    std::size_t m_LineCount = 0; // of the whole text, once counted
    bool m_LinesCounted = false;
    std::string m_Written;                     // the writer's lines not yet in the file
    platform::CFileParts* m_WriteTo = nullptr; // the file being written
    bool m_WriteFailed = false;
    mutable CShapeList m_SpareShapes; // nodes of an earlier fitting pass
    QHash<QString, int> m_LayerTable;
    struct LookupEntry
    {
        QString name;
        int colour = 0;
    };
    mutable std::array<LookupEntry, 16> m_LookupCache{}; // recent layer-table lookups
    // The entities and their vertex lists live here, carved from a few large blocks
    // rather than allocated one by one: a drawing of 50,000 entities would otherwise
    // take 60,000 allocations and a page fault each 4 KiB of them. Only what is kept
    // goes in, at its final size: an entity once it is read whole and kept, a vertex
    // list once its last vertex is read. Declared before the entities, so it outlives
    // them.
    platform::LargePageArena m_Storage;
    CDXFObjectList m_Entities{CStorageAllocator<CDXFObjectPtr>(&m_Storage)};
    // The vertices of the polyline being read, apart from the storage, which never takes
    // back what a list outgrows; copied there at their final size or, when many, handed
    // to their polyline.
    CDXFVertexList m_Vertices;
    std::size_t m_EntityStarts = 0;       // pairs that could begin a kept entity
    std::size_t m_MadeUpVerticesLeft = 0; // vertices counts may still make up in this read
    std::size_t m_InsertedBytes = 0;      // made by insertions in this read
    std::size_t m_MostInsertedBytes = 0;
    std::array<LinePos, 6> m_SectionLines{}; // the name pair of each section; line 0: none
    LinePos m_Cursor;
    LinePos m_LastCodeLine;
    // Block name, as the bytes stored in its BLOCK head whatever their code page ->
    // the place after that name pair; the first definition wins.
    std::unordered_map<std::string_view, LinePos> m_BlockLines;
    std::size_t m_InsertedEntities = 0;
    std::size_t m_MaxInsertedEntities = kMaxInsertedEntities;
    std::size_t m_BlockPairs = 0; // pairs read inside block definitions
    std::size_t m_BlockBytes = 0; // and their bytes
    int m_BlockReadDepth = 0;
    std::vector<std::string_view> m_BlockChain; // names of the blocks being read, outermost first
    std::unordered_map<std::string_view, QString> m_LayerNameCache; // keys are views into m_Text
    const std::atomic<bool>* m_Stop = nullptr;
    mutable std::size_t m_StopTick = 0;
};
