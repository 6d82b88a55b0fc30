#pragma once

#include "document/AppServices.h"
#include "model/MachineSelecter.h"
#include "model/PackedNeedlePoints.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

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

// One undo snapshot: deep copies of the design's outlines and image outlines and the
// document values an edit can change. The design's outlines are kept without their needle
// points, which are held packed beside them (m_NeedlePoints[i] for m_Outlines[i]). The end code, the design
// name, the display switches and the picture itself are not kept (the picture reloads from its path).
class CDataStock
{
public:
    CDataStock() = default;
    virtual ~CDataStock() = default;
    CDataStock(const CDataStock&) = delete;
    CDataStock& operator=(const CDataStock&) = delete;

    CImageRect m_ImageRect;
    double m_Scale = 0.0;
    double m_ViewZoom = 0.0;
    CPoint m_ViewOrigin{0, 0};
    QString m_ImagePath;
    QString m_DesignText;
    std::vector<DWORD> m_Palette;
    CMachineSelecter m_MachineSelecter;
    CPoint m_StartPoint{0, 0};
    CPoint m_EndPoint{0, 0};
    double m_MaxPitch = 0.0;
    double m_MinPitch = 0.0;
    double m_MaxLength = 0.0;
    COutlineArray m_Outlines;
    std::vector<CPackedNeedlePoints> m_NeedlePoints;
    COutlineArray m_ImageOutlines;
};
