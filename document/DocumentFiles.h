#pragma once

#include <QString>
#include <functional>

class CQV518KDoc;

// The readers and writers the document opens and saves with, chosen by the file's
// extension. Each takes the document and the path and returns a file status
// (negative an error, else warning bits). The editor's own are listed in
// DefaultFunctions (DocumentFiles.cpp), one line each, which SetDefaultDesignFileFunctions
// puts back; tests may put others in their place. A format without a reader opens as a
// file of an unknown kind.
enum class DesignFileFormat
{
    Emb, // ".emb" and ".ema"
    Dxf, // ".dxf"
    Dst, // ".dst", ".dsb" and ".dsz"
    If2  // ".if2"
};
using DesignFileFunction = std::function<short(CQV518KDoc& doc, const QString& path)>;

// The status of a DXF read whose layer choice the user cancelled: no message.
inline constexpr short kDxfLayerChoiceCancelled = 0x1000;
// The status of any read the user cancelled (the layer choice or the progress window's
// Cancel): no message, nothing kept.
inline constexpr short kReadCancelled = kDxfLayerChoiceCancelled;
// The status of an open or import refused because what it would make passes what one
// design may hold (model/DesignLimits.h): nothing of it is kept.
inline constexpr short kDesignTooLarge = -15;

void SetDesignReader(DesignFileFormat format, DesignFileFunction reader);
void SetDesignWriter(DesignFileFormat format, DesignFileFunction writer);
// Puts back the readers and writers the editor is built with.
void SetDefaultDesignFileFunctions();
