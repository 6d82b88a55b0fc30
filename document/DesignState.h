#pragma once

#include "document/DataStock.h"
#include "document/Picture.h"
#include "model/MachineSelecter.h"
#include "model/Outline.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <vector>

// What an undo snapshot gives back to the document, made whole beside it: the outlines
// with their needle points, the image outlines, the picture loaded again from its path,
// and the document's values a snapshot keeps. Undo and Redo make it first and then swap
// it in (CQV518KDoc::TakeUndoStock), so a failure while it is made leaves the document as
// it was, and the design it replaced can be swapped back (CQV518KDoc::SwapDesignState).
struct CDesignState
{
    double maxPitch = 0.0;
    double minPitch = 0.0;
    double maxLength = 0.0;
    double scale = 0.0;
    double viewZoom = 0.0;
    CMachineSelecter machineSelecter;
    std::vector<DWORD> palette;
    CPoint viewOrigin{0, 0};
    COutlineArray outlines;
    CPoint endPoint{0, 0};
    CPoint startPoint{0, 0};
    QString designText;
    QString imagePath;
    CPicture picture;
    CImageRect imageRect;
    COutlineArray imageOutlines;
};
