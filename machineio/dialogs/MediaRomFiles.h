#pragma once

#include "machineio/formats/MediaFileNames.h"

#include <QString>
#include <QStringList>

#include <optional>

class CIptEptCommonFun;

// What the media dialogs read of ROM images in a folder: the image list of a model,
// the values of a ROM list row and the model an information file records. Names on
// media are matched whatever their case; the titles keep the case they have on disk.

// The type-101 family by name: "MN9..." or "V9...NPM7", compared upper-cased.
bool MediaIsV985Model(const QString& name);

// The model recorded in the information file beside the image (its path with or
// without ".BIN"), within its 10-byte field; empty when there is none.
QString MediaRomInfoModel(const QString& imagePath);

// True when an image recording infoModel may be written or read as model: the same
// name ignoring case, or a "V985NPM7" image for any model of that family.
bool MediaRomModelMatches(const QString& infoModel, const QString& model);

// Titles of the ".BIN" images (any case) of folder whose information file records
// model (ignoring case), every image for "ALL", and "V985NPM7" images for the family;
// sorted by name.
QStringList MediaListRomFiles(const QString& folder, const QString& model);

// One ROM list row: version, program count ("%02d"), machine model, comment and the
// file's modification date ("%Y/%m/%d  %H:%M:%S").
struct MediaRomRow
{
    QString version;
    QString count;
    QString model;
    QString comment;
    QString date;
};
// The row of the image at imagePath (with ".BIN"); loads the recorded model's
// parameters into common. Nothing when they cannot be loaded.
std::optional<MediaRomRow> MediaRomRowOf(CIptEptCommonFun& common, const QString& imagePath);
