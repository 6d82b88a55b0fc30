#pragma once

#include "document/Picture.h"
#include "model/DesignOutlines.h"
#include "model/MachineSelecter.h"
#include "model/OutlineList.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

// Placement of the background picture in view units.
struct CImageRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const CImageRect&, const CImageRect&) = default;
};

// The document's values a version keeps beside its outlines. The end code, the design
// name, the display switches and the picture itself are not kept (the picture comes back
// from its path).
struct CDesignValues
{
    double maxPitch = 0.0;
    double minPitch = 0.0;
    double maxLength = 0.0;
    double scale = 0.0;
    double viewZoom = 0.0;
    CMachineSelecter machineSelecter;
    std::vector<DWORD> palette;
    CPoint viewOrigin{0, 0};
    CPoint startPoint{0, 0};
    CPoint endPoint{0, 0};
    QString designText;
    QString imagePath;
    CImageRect imageRect;
};

// One version of the design, as the history holds it: its outlines and image outlines
// (each stored once, shared with every version that holds it as it is) and its values.
// It never changes once made.
struct CDesignVersion
{
    COutlineList outlines;
    COutlineList imageOutlines;
    CDesignValues values;
};

using CDesignVersionPtr = std::shared_ptr<const CDesignVersion>;

// One step of the history: the version and the memory it made (its stored outlines and
// chunks not shared with the version before it when it was made).
struct CHistoryStep
{
    CDesignVersionPtr version;
    std::size_t bytes = 0;
    // The memory of the version before it that this one no longer holds: freed with the
    // version before once that is dropped.
    std::size_t replacedBytes = 0;
};

// A change of the document made ready (all that can fail done), then installed and, until
// it is dropped, taken back whole; neither allocates (CQV518KDoc::Install, TakeBack). A
// commit makes the design as it is the next version of the history; a restore goes to a
// version of it (Undo, Redo); a restart makes the design as it is the history's only
// version (a save, a design read over the open one).
class CDesignChange
{
public:
    CDesignChange() = default;
    CDesignChange(CDesignChange&&) noexcept = default;
    CDesignChange& operator=(CDesignChange&&) noexcept = default;

    bool Installed() const { return m_Installed; }
    // Whether installing it drops versions the history held (past its budget, or that
    // could have been redone): their memory goes when the change does.
    bool DropsVersions() const { return m_OldestCount > 0 || !m_Dropped.empty(); }

private:
    friend class CQV518KDoc;
    enum class Kind : unsigned char
    {
        kNone,
        kCommit,
        kRestore,
        kRestart,
    };
    Kind m_Kind = Kind::kNone;
    bool m_Installed = false;
    // A commit: the lists sealed, the version pushed after the index (the steps past it
    // taken out), the oldest steps the history's budget drops.
    CDesignOutlines::SSealing m_Outlines;
    CDesignOutlines::SSealing m_Images;
    CHistoryStep m_Step;
    std::vector<CHistoryStep> m_Dropped;
    // A restart: the history it makes, then the one it replaced.
    std::vector<CHistoryStep> m_History;
    std::vector<CHistoryStep> m_Oldest;
    std::size_t m_OldestCount = 0;
    // What the dropped oldest versions leave to the first one kept, and the history's
    // memory before and after.
    std::size_t m_Carried = 0;
    std::size_t m_BytesBefore = 0;
    std::size_t m_BytesAfter = 0;
    // A restore: the lists and values of version m_Index, the picture loaded from its
    // path.
    CDesignOutlines::SRestoring m_OutlineRestoring;
    CDesignOutlines::SRestoring m_ImageRestoring;
    CDesignValues m_Values;
    CPicture m_Picture;
    // The history's index the change leaves, and the one it found.
    int m_Index = 0;
    int m_IndexBefore = 0;
};
