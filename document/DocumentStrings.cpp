/*
 * Holds the English wording of the document's messages, dialog labels and function-code names, and
 * hands it out by numeric id. The texts sit in two constant tables that are entered into the
 * resource layer on first use, not at program start. LoadDocumentString does that step itself
 * before it looks an id up. Code that calls LoadString directly for one of these ids has to call
 * RegisterDocumentStrings first, as GetCodeText does. The only state is the flag that lets the
 * tables be entered once per run.
 */
#include "document/DocumentStrings.h"

#include "platform/Resources.h"

#include <array>
#include <mutex>

namespace {
// The array's length is deduced from its entries, which is why each one spells out StringResource:
// bare braces would give the compiler no element type to deduce. Ids are not in numeric order, and
// two ids may share a text, as 41477 and 41484 do, so an entry is identified by its id alone. The
// last group supplies the names GetCodeText puts before its counts: it appends a colon, the number
// and a space, so three trimmed points read "Trim: 3 ". A name here therefore needs no colon of
// its own.
constexpr std::array kEnglish = {
    // File result errors.
    StringResource{41617, "This is an incorrect file."},
    StringResource{41475, "Failed to create a pattern."},
    StringResource{41476, "Cannot open the file. "},
    StringResource{41477, "This is an incorrect file. "},
    StringResource{41478, "Failed to read the file."},
    StringResource{41480, "The file does not exist"},
    StringResource{41481, "Failed to write the file."},
    StringResource{41479, "Don't have enough memory."},
    StringResource{41482, "Value overflowed. "},
    StringResource{41483, "The file's version is wrong."},
    StringResource{41484, "This is an incorrect file. "},
    StringResource{41467, "There is no data which can be read. "},
    // DXF warnings.
    StringResource{41457, "Some of the small straight lines are ignored. "},
    StringResource{41458, "Some of the arcs are ignored."},
    StringResource{41459, "An incorrect circle is ignored. "},
    StringResource{41460, "The ellipse arcs are ignored. "},
    StringResource{41461, "The block data are ignored. "},
    StringResource{41462, "The attribute of block data is ignored. "},
    StringResource{41463, "The block which refer to outside is ignored."},
    StringResource{41464, "The multiline is ignored. "},
    StringResource{41465, "The spline is ignored. "},
    StringResource{41466, "The polyline with width is ignored. "},
    StringResource{41510, "There is no sewing data, so you can not save this document as a DXF file."},
    // Design file warnings.
    StringResource{41469, "The character array is ignored. "},
    StringResource{41470, "The ellipse arc is ignored. "},
    StringResource{41471, "The run data is ignored."},
    StringResource{41472, "The run arc data is ignored."},
    StringResource{41473, "The block data is ignored."},
    StringResource{41616, "The polyline data is ignored."},
    StringResource{41615, "The regular polyline is ignored."},
    StringResource{41618, "The outline which is too small is deleted."},
    StringResource{41468, "Can not save the pattern's parameter."},
    // Reading a design file.
    StringResource{41613,
                   "There is an outline which have multiple shapes. It will be separated to single shapes. \n"
                   "If the outline have sewing data, as default, the sewing data will be added to the first "
                   "shape.\n You can also re-generate stitch again, do you want to generate stitch?"},
    StringResource{41619, "Failed to generate stitches."},
    // Names of the function-code summary.
    StringResource{41491, "Baste"},
    StringResource{41632, "Change Speed"},
    StringResource{41487, "Cutter On"},
    StringResource{41503, "Deceleration"},
    StringResource{41488, "Option 1"},
    StringResource{41489, "Option 2"},
    StringResource{41490, "Option 3"},
    StringResource{41504, "Presser Foot Height"},
    StringResource{41493, "Slide Pocket Clamp"},
    StringResource{41633, "Split"},
    StringResource{41496, "Tack"},
    StringResource{41639, "Thread Release"},
    StringResource{41636, "Trigger"},
    StringResource{41502, "Trim"},
    StringResource{41499, "Two Step Tension"},
    StringResource{41664, "Thread Tension"},
    StringResource{41665, "Presser Foot Height(UTP)"},
    StringResource{41686, "Sewing Speed"},
    StringResource{130, "Thread Tension (Absolute)"},
};
// Limits such as 65535 outlines or 2000000 needle points are typed into the sentences as digits,
// so a changed limit needs its text changed by hand. Some entries are more than prose: %1!s! marks
// where a name is inserted, and the file filter is made of description and pattern pairs, each
// part ended by a bar. Those marks must survive any rewording.
const StringResource kDialogEnglish[] = {
    {kIdsOpenDialogOpenQV518KFile, "Open QV-518K File"},
    {kIdsOpenDialogFolderName, "Folder Name: "},
    {kIdsOpenDialogFileType, "File Type: "},
    {kIdsOpenDialogFileName, "File Name: "},
    {kIdsDocumentOK, "OK"},
    {kIdsDocumentCancel, "Cancel"},
    {kIdsOpenDialogThumbnails, "Thumbnails"},
    {kIdsDxfImportSelectImportLayers, "Select Import Layers"},
    {kIdsDxfImportSelectAll, "Select All "},
    {kIdsDxfImportOutlinesAreConnectedAutomaticall, "Outlines are connected automatically."},
    {kIdsDxfImportImportDesign, "Import design"},
    {kIdsDxfImportThereAreSomeDataInCurrentDesignC,
     "There are some data in current design. Click any of the button below to read the data."},
    {kIdsDxfImportOverwriteCurrentData, "Overwrite current data"},
    {kIdsDxfImportImportToTheCurrentDesign, "Import to the current design"},
    {kIdsReplaceImage, "There is already an image data which have been imported. Can I delete it?"},
    {kIdsDxfOutlinesTooLong,
     "An outline can hold at most 32768 punch points. The outlines of the drawing that would have more "
     "are kept as several outlines."},
    {kIdsSaveChangesQuestion, "Save changes to %1!s!?"},
    {kIdsDesignFileFilter, "EMB Files (*.emb)|*.emb|DXF Files (*.dxf)|*.dxf|"},
    {kIdsPictureTooLarge, "The picture is too large to be used as the background image."},
    {kIdsDesignTooLarge, "The file would make more than one design can hold (65535 outlines, 2000000 needle "
                         "points). Nothing of it was read."},
    {kIdsCommandDesignTooLarge, "The design would then hold more than one design can hold (65535 outlines, "
                                "2000000 needle points). The design was not changed."},
    {kIdsProgramTooLarge, "This program would make more needle points than a program may hold (1000000). "
                          "It cannot be read."},
};
} // namespace

// May be called any number of times and from several threads; calls after the first successful one
// add nothing.
void RegisterDocumentStrings()
{
    static std::once_flag once;
    // A thread that arrives while another is registering waits here until both tables are in, so
    // none goes on to a lookup with half the texts. If the work throws, the flag stays unset and
    // the next call starts again from the first table.
    std::call_once(once, [] {
        // Both tables go in under the same module and language, and both have static storage, so
        // their entries last as long as the program.
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kEnglish);
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kDialogEnglish);
    });
}

QString LoadDocumentString(UINT id)
{
    // Has to come before the lookup, since this may be the first request for any document text.
    RegisterDocumentStrings();
    return LoadString(id);
}
