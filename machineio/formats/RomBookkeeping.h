#pragma once

#include "machineio/formats/RomImage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class CIptEptCommonFun;

// Bookkeeping of ROM images for the ROM dialogs: which model an image belongs to, the
// information file beside it, program counts, the version text, the values of a list
// row, the old model names made current, and the images of a model.
//
// Each function works with the shared context of its dialog: the identification and
// the row values load parameter files into it, so its model parameters afterwards are
// those of the last model loaded. A caller that needs a particular model's parameters
// loads them again afterwards. None of them shows a message.

// Results of IdentifyRomImageModel.
inline constexpr short kRomModelIdentified = 0;
inline constexpr short kRomModelOther = 1;
inline constexpr short kRomModelUnreadable = -1;

// The name an image of no known model is recorded under.
inline constexpr const char* kRomOtherModel = "Other";

// A PROM record's identification bytes hold at most this many; a longer length
// identifies nothing.
inline constexpr int kRomIdentificationBytes = 12;

// A ROM file name as the name dialogs and Read From PROM take it: not empty, and free of
// what would leave the chosen folder or split a line of the ROM writer's command file
// ("/", "\", "..", CR, LF) and of "," (its field separator). Any other character, an
// extension included, is the user's: "ABC.BIN" names the image "ABC.BIN.BIN". A model
// name read from a medium (an information file's) goes into a path only when it passes
// the same check.
bool IsUsableRomFileName(const QString& name);

// Loads the parameters of a model by its name: program folder + "Machine/" + model +
// ".PRM" (a head name maps to its model's file), or those of the family member a family
// name stands for (RomParameterModelName). False, loading nothing, for a name
// IsUsableRomFileName refuses.
bool LoadRomModelParameters(CIptEptCommonFun& common, const QString& model);

// The model whose parameter file describes the images an information file records under
// name: the name itself, but for a family name that no machine of the Machine folder
// carries as its model or head name ("V989NPM7"), the first machine there whose family
// name it is ("MN989V"), since normalisation records every member's images under it.
QString RomParameterModelName(const CIptEptCommonFun& common, const QString& name);

// The ROM parameters of the model loaded last into the context.
RomParams RomParamsOfContext(const CIptEptCommonFun& common);

// Writes the loaded model's identification bytes into the image at its identification
// offset (the image replaced whole, never through a link). Nothing when the image
// cannot be read or the record's identification does not fit.
void WriteRomModelId(const CIptEptCommonFun& common, const QString& imagePath);

// True for the type-101 family by name: "MN9..." or "V9...NPM7", compared upper-cased.
bool IsV985Model(const QString& name);
// The family's ROM name of one of its thirteen members ("MN985V" -> "V985NPM7",
// "MN989V" -> "V989NPM7"), compared exactly; empty for any other code.
QString V985FamilyNameOf(const QString& code);
// True when an image whose information file records recorded (any case) belongs to
// model's machine as a family image: "V985NPM7" for any model of the family, and the
// family name normalisation gives model itself ("V989NPM7" for "MN989V"), since
// normalisation renames every member's images so. The model's own name is not covered.
bool IsFamilyImageOf(const QString& recorded, const QString& model);

// Identifies the image (the path's extension replaced by ".BIN") by the identification
// bytes of the ROM models under the program folder's "Machine" folder, in the scan's
// order; the first match wins. kRomModelIdentified with its head name, kRomModelOther
// with "Other", kRomModelUnreadable with an empty name when the image cannot be read.
// An identification length outside 1 to 12 identifies nothing.
short IdentifyRomImageModel(CIptEptCommonFun& common, const QString& imagePath, QString& headName);

// Writes the information file of the image (".BIN" appended unless the name holds
// "BIN") with its identified model, or "Other", the ROM type of the parameters loaded
// last and an empty comment. False for an empty name, an unreadable image or a failed
// write.
bool CreateRomInfoFile(CIptEptCommonFun& common, QString romFileName);

// The refusal of a change to the pair of the image at imagePath while it holds a link
// (text 43943 naming the link, RomImageLinkOf); empty when it holds none.
QString RomImageLinkRefusal(const QString& imagePath);
// The text of a failed TransferRomProgram on the image at imagePath: the refusal above
// for kRomImageIsLink, else the status's own text.
QString RomTransferErrorText(short status, const QString& imagePath);

// The names the media dialogs use for the two above.
inline short GetModelPrmName(CIptEptCommonFun& common, const QString& imagePath, QString& headName)
{
    return IdentifyRomImageModel(common, imagePath, headName);
}
inline bool CreateRomInfoForImage(CIptEptCommonFun& common, const QString& imagePath)
{
    return CreateRomInfoFile(common, imagePath);
}

// The information record of the image or information file at path (its extension does
// not matter). A missing file is created first where the image is identified (its
// model, the model's ROM type, an empty comment); nothing when it cannot be had.
std::optional<stRomInfo> ReadRomInfoRecord(CIptEptCommonFun& common, const QString& path);
// Its model and comment; empty when there is no record.
QString GetRomInfoModel(CIptEptCommonFun& common, const QString& path);
QString GetRomComment(CIptEptCommonFun& common, const QString& path);
// Reads the record and drops it, creating a missing information file where it can.
void EnsureRomInfoFile(CIptEptCommonFun& common, const QString& path);

// The program count of the information file when it can be had, else the image's own
// count by the loaded parameters; a negative result becomes 0.
short GetRomDataCount(CIptEptCommonFun& common, const QString& path);

// The loaded model's directory offset and the end of the image's data: the last
// address of the directory, or the directory offset + 1 for an image without programs.
// -1 (both outputs 0) when the image cannot be read or its directory lies outside it.
short GetRomDataEnd(const CIptEptCommonFun& common, QString romFileName, std::int32_t& directoryOffset,
                    std::int32_t& dataEnd);
// The room left in the image in stitches by the loaded model's type: -1 when the image
// cannot be read.
int GetRomFreeStitches(const CIptEptCommonFun& common, const QString& romFileName);

// The version text the image keeps, by the loaded model's version type: "MN-B07",
// "XY-A12", "MN-???" ...; "Unknown Version Type" for a type other than 0 to 3, the file
// open error text when the image cannot be read.
QString GetRomVersionText(const CIptEptCommonFun& common, QString imagePath, const QString& headName);

// The texts of one image's list row. False, with version, count and comment untouched,
// when the parameters of the recorded model cannot be loaded.
bool GetRomImageInfo(CIptEptCommonFun& common, const QString& imagePath, QString& version, QString& count,
                     QString& model, QString& date, QString& comment);

// Old model codes made current. The image's code at bytes 12 to 19, when one of the
// family members, becomes the family name; the information file's model, when a
// member or "WN355R", becomes the family name or "V355N". Both files are replaced
// atomically, so a failure leaves them as they were; anything else is left alone.
void NormaliseRomImageModel(const QString& imagePath);
void NormaliseRomInfoModel(CIptEptCommonFun& common, const QString& infoPath);
// Both normalisations over every file of the path's folder.
void NormaliseRomFolder(CIptEptCommonFun& common, const QString& path);

// Appends the titles of the images ("*.BIN") of the pattern's folder recorded for the
// head name, after normalising the folder: "ALL" exactly takes every image; otherwise
// the recorded model must equal the upper-cased name or be a family image of it
// (IsFamilyImageOf).
void ListRomFiles(CIptEptCommonFun& common, const QString& pattern, const QString& headName,
                  QStringList& titles);
