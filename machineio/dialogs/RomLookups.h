#pragma once

#include <QString>
#include <QStringList>

class CIptEptCommonFun;

// The ROM image look-ups that Select ROM File, Read From PROM and the ROM copier need:
// the model recorded beside an image, its program count, the identification of its
// model, the values of a list row and the images of a model in a folder. They stand
// in for the ROM image bookkeeping of the shared context (CIptEptCommonFun), built
// beside this work; once that is in, these forward to it. Names on disk: an image is
// folder + title + ".BIN" (any case of the extension is found), its information file
// the same with ".ROM".
namespace romlookup {

// The type-101 family by name (upper-cased): "MN9..." or "V9...NPM7".
bool IsV985Model(const QString& name);

// folder + title + ".BIN", or the ".bin" of another case when only that exists.
QString ImagePathOf(const QString& folder, const QString& title);

// The model recorded in the image's information file; empty when there is none.
QString GetRomInfoModel(const QString& imagePath);

// The program count recorded in the information file, else the image's own count
// (with the context's loaded model), negative results giving 0.
int GetRomDataCount(const CIptEptCommonFun& context, const QString& imagePath);

// The head name of the first ROM model under the program folder's "Machine" whose
// identification bytes (at most 12) stand in the image at its identification offset:
// 0 identified, 1 "Other", -1 when the image cannot be read. The context keeps the
// parameters of the last model loaded.
short IdentifyRomImageModel(CIptEptCommonFun& context, const QString& imagePath, QString& headName);

// Writes the information file of an image: its identified model (or "Other"), that
// model's ROM type and an empty comment. False when the image cannot be read or the
// file cannot be written.
bool CreateRomInfoFile(CIptEptCommonFun& context, const QString& imagePath);

// The version text of an image, by the loaded model's version type.
QString GetRomVersionText(const CIptEptCommonFun& context, const QString& imagePath);

// One row of the ROM file lists; false, with the outputs as they were but the date and
// model, when the recorded model's parameters cannot be loaded.
bool GetRomImageInfo(CIptEptCommonFun& context, const QString& imagePath, QString& version, QString& count,
                     QString& model, QString& date, QString& comment);

// Appends the titles of the folder's images recorded for the head name ("ALL": every
// image; a V985-family name also takes the images recorded "V985NPM7").
void ListRomFiles(CIptEptCommonFun& context, const QString& folder, const QString& headName,
                  QStringList& titles);

} // namespace romlookup
