#pragma once

#include "machineio/formats/ImportExportParam.h"
#include "machineio/formats/OutputSettings.h"
#include "machineio/formats/ZigzagSettings.h"
#include "model/Machine.h"
#include "model/StitchData.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

class ByteReader;
class QIODevice;
class ByteWriter;
class CMediaFolderIndex;
class CPreviewImageList;
struct stV355NPreviewParam;
struct RomParams;

// Media classes of a model, from its type code.
inline constexpr int kMediaClassRom = 0;    // type codes 43 and above
inline constexpr int kMediaClassCf = 1;     // 31 to 40
inline constexpr int kMediaClassFloppy = 2; // below 31
inline constexpr int kMediaClassUtp = 3;    // 41 and 42

// Per-model last-settings files in the work folder.
inline constexpr const char* kLastSettingsImportSuffix = "_IN.txt";
inline constexpr const char* kLastSettingsExportSuffix = "_OUT.txt";
// Readable dump of the last stream read, in the work folder.
inline constexpr const char* kAllDumpFileName = "FromAll.txt";

// The library's folder browsers as their callback sees them: the folder shown selected
// and the status line under the tree.
class CFolderBrowserHost
{
public:
    virtual ~CFolderBrowserHost() = default;
    virtual void SetSelection(const QString& folder) = 0;
    virtual void SetStatusText(const QString& text) = 0;
};
// What a browser tells its callback.
inline constexpr UINT kBrowseInitialized = 1;
inline constexpr UINT kBrowseSelectionChanged = 2;

// The shared context every import/export dialog embeds: the editor's parameter
// record, the work folder, the parameters of the machine model in use, and the
// conversions between stitch records and the intermediate stream. One per dialog,
// living as long as it.
class CIptEptCommonFun
{
public:
    CIptEptCommonFun();
    CIptEptCommonFun(const CIptEptCommonFun&) = default;
    CIptEptCommonFun& operator=(const CIptEptCommonFun&) = default;
    virtual ~CIptEptCommonFun() = default;

    // --- data, in the order the dialogs rely on ---
    QString m_strWorkFolder;     // per-user work folder, ending in "/"; empty until GetTempFolder
    stMachineParamHead m_head{}; // of the model loaded last
    stFloppyParam m_floppy{};    // type codes below 31
    stPromParam m_prom{};        // type codes 43 and above
    stCfParam m_cf{};            // type codes 31 to 42
    stImportExportParam m_param; // the editor's record as SetParam took it
    WORD m_wEndCodeIndex = 0;    // 0 to 5, stored by GetEndCodeText; written into the stream
    bool m_bRetry = false;       // an import preview was cancelled; the import runner retries
    QString m_strMediaText;      // "3.5 2DD", "CF", "PROM 64K", ...
    QString m_strHeadName;       // head name of the machine in use
    int m_nMediaClass = 0;       // kMediaClass*

    // End code found in the header of the last stream read.
    int m_nLastEndCode = 0;

    // Output settings last confirmed: the zigzag machines' (type codes 120 and 42) and
    // the V355N machine's (130).
    ZigzagSettings m_zigzagSettings = kDefaultZigzagSettings;
    V355NOutputSettings m_v355nSettings;

    int GetTypeCode() const { return m_head.typeCode; }

    // --- record in and out ---
    // Takes every field but the result text and the mode. The media folder becomes one
    // a file name can be appended to: a drive as the editor stores it ("a", "E:") is
    // upper-cased and gets ":" and "\" when it has none; a folder path gets "/".
    void SetParam(stImportExportParam param);
    // The record with model (the head name), result text, scale, hoop, start point,
    // design text and end code replaced by the object's values.
    stImportExportParam GetParam(stImportExportParam param) const;

    // Sets the work folder to the per-user data folder and returns it; empty when the
    // user has no private folder (file operations then fail).
    QString GetTempFolder();

    // "111" to "116" for the indices 0 to 5, else empty; stores the index when asked.
    QString GetEndCodeText(WORD index, bool store);

    static QString GetConvertErrorText(short status);
    // Command bytes of a cut code: (value & 0x30) | group flag, and value shifted left
    // by 4; the flag is 0xC0 for the "on" codes 1611..1651, 0x80 for the "off" codes
    // 1612..1652, 0 for any other code.
    static void FunctionCodeToCommandBytes(int code, int value, BYTE& first, BYTE& second);

    // --- intermediate stream ---
    // The 66-byte header from the object's record: kind 0xEFEB, version 150, unit
    // length, start point, origin, area and the end-code index.
    void WriteAllStartHeader(ByteWriter& out) const;
    // Appends the stream records of the array. Each move is held until the next move
    // or end record: options, needle stop and cut that follow it are its own; trim,
    // presser and speed codes act on the moves after them.
    void WriteAllFile(ByteWriter& out, const CStitchDataArray& records);
    // Takes unit length, start point, origin, area and end code from the header at
    // the reader's position. False for a header cut short, and for a version above
    // 150, for which *message (when given) receives the message the caller shows.
    bool ReadAllHeaderInfo(ByteReader& in, UINT* message = nullptr);
    // Appends the stitch records of the stream's records (from the reader's position)
    // to out and writes the dump "FromAll.txt" into the work folder. False, and out
    // unchanged, when the dump cannot be written or a record is cut short.
    bool ReadAllFile(ByteReader& in, CStitchDataArray& out);
    // The same from a file's position on, read a piece at a time (twice: out grows
    // once, to the records' count), so a long stream is never held whole.
    bool ReadAllFile(QIODevice& in, CStitchDataArray& out);

    // --- model parameters and last settings ---
    // Loads the head and the media block of the parameter file (its name may be a
    // head name) and sets media class and text. False when the head or the block of
    // its type cannot be read; what was loaded before the failing read stays.
    bool LoadModelParameters(QString path);
    // Appends the titles of the parameter files (names ending in "PRM" or "prm") in
    // the pattern's folder and every folder below it; with romOnly only models of
    // type code 101 and above, which loads each of them into this object.
    void ScanPrmFolder(QString pattern, bool romOnly, QStringList& names);
    // The machine list's names, in list order, less those whose first parameter file
    // of the same model name (anywhere under the program folder, case mattering) is of
    // a type code below 101; a name without a parameter file stays. The ROM dialogs'
    // model lists. False, names unchanged, when the list cannot be read.
    static bool GetRomModelNames(QStringList& names);
    // Replaces work folder + model + "_IN.txt" (import) or "_OUT.txt" with the first
    // value and, when not empty, the second, one line each in the ANSI code page.
    // Nothing happens when it cannot be written.
    void SaveLastSettings(QString model, QString first, QString second, bool import);
    // Reads them back: the first line (at most 519 characters), then the second with
    // everything from ".BIN" on (in any case) cut off. True only when both were read.
    bool ReadLastSettings(QString model, QString& first, QString& second, bool import) const;
    // The folder of a UTP program on the card: for the media folder, its drive, the
    // card path of the model's parameters without its last three characters, and the
    // sub-folder; any other folder unchanged.
    QString MakeFolderPath(QString folder, QString subFolder) const;
    // Model name of the first parameter file under the program folder's "Machine"
    // folder whose head name is the given name; the name itself when none is.
    static QString FindModelPrmPath(QString name);

    // --- conversion driver: defined in the library's entry layer
    // (machineio/ConversionDriver.cpp), which stands on the devices ---
    // The program number text ("00" to "99") names the work files: number + ".all"
    // (the stream, deleted after success, kept after a failure) and number + ".vrt"
    // (the machine program). Failures are shown in boxes; *warning becomes 1 when a
    // step reported an error but the operation still ended. A file that cannot be
    // opened or created is message 41457 and a failure; a floppy unit whose port does
    // not open is message 41459 and a failure; a floppy transfer the user cancelled is
    // a failure without a message; a type code without a route is the model's "cannot
    // be converted" message and a failure.
    //
    // Writes the records: refused with a message for an empty array (143), more
    // stitches than the model takes (41469), a stitch longer than the maximum (185,
    // in hundredths of a millimetre after adding 0.001; feeds are not measured); asks
    // once about stitches below the minimum (41475: Yes cancels) and about a design
    // leaving the hoop (41472: No cancels; not for type codes 42 and 120).
    bool ExportData(const QString& mediaFolder, const QString& fileName, const QString& numberText,
                    CStitchDataArray* records, int* warning);
    // Reads the program into the records (appended); a failed import appends none. A
    // stream left by an earlier run is removed first, so a route that ends without
    // writing one fails the import.
    bool ImportData(const QString& mediaFolder, const QString& fileName, const QString& numberText,
                    CStitchDataArray* records, int* warning);
    // Converts between the stream and the medium by the model's type code: below 31
    // through the floppy-disk unit, 31 to 100 a program file "VRT0" + number + ".sew"
    // on the medium (media class 1; "VRT" + number + ".sew" for class 3). Type codes
    // 101 to 109, 120 and 130 put the program into the ROM image media folder + file
    // name (found whatever its case) as directory entry number minus the model's first
    // program number, then rewrite its information file and, with "Export MOT", its
    // S-record copy; the zigzag machine's reads and writes ask its dialogs, the V355N's
    // writes its output dialog. After a reverse conversion the stream's end code is
    // kept and written to "endcode.txt".
    bool ConvertMachineData(int read, const QString& numberText, const QString& fileName,
                            const QString& mediaFolder, int* warning);

    // --- UTP programs (type codes 41 and 42; machineio/UtpFlows.cpp) ---
    // They bypass the stream: the driver reads and writes media folder + "UTPS0" +
    // number + ".SEW" (found whatever its case; written as ".sew", replacing copies of
    // other case). Work files "tmp.all" and "tmp.vrt" feed the zigzag dialogs.
    //
    // Direction 1 reads into the records (appended, nothing on failure), 0 writes them.
    bool WriteUtpProgram(int direction, const QString& numberText, const QString& mediaFolder,
                         CStitchDataArray* records);
    // Reads a program: scale, start point, extents, end code and design text from the
    // file; type 42 then asks the confirmation dialog (false when cancelled). False,
    // without a message, when the file cannot be read.
    bool ReadUtpFile(const QString& path, CStitchDataArray* records);
    // Writes a program, creating the folders on the way; type 42 asks the parameter
    // dialog first. Refusals are shown: size over (41478), a medium that fails
    // (41463), a program the format cannot hold (kStrCannotEncodeProgram).
    bool WriteUtpFile(const QString& path, const CStitchDataArray& records);
    // The type-42 confirmation: the program drawn with the settings; "Import" makes the
    // settings the saved ones (true), Cancel sets the retry flag (false).
    bool ImportUtpData(const ZigzagSettings& settings, const CStitchDataArray& records);
    // The type-42 parameters: 0 confirmed (the saved settings updated), 1 cancelled
    // (the work files stay), -1 failed with a message.
    int ExportUtpData(const CStitchDataArray& records);
    // Written as the comment when the design text is empty.
    QString m_strAltComment;

    // --- folders, names and bookkeeping (ContextBookkeeping.cpp) ---
    // The folder of the running program, ending in "/"; the parameter files lie in its
    // "Machine" folder.
    QString GetProgramFolder() const;
    // Creates every level of the path's folder part (the file name part is not made);
    // failures are left to the later file operations to report.
    static void CreateFolderTree(QString path);
    // The names between the separators ("/" or "\\") of a path, in order; no empty part
    // for a leading, doubled or trailing separator.
    static void SplitFolderNames(QString path, QStringList& names);
    // Every folder browser of the library passes this: once initialised it selects the
    // current folder; a changed selection shows its path as the status text; other
    // messages are ignored. Always 0.
    static int BrowseFolderCallback(CFolderBrowserHost* browser, UINT message, const QString& selection);
    // Head name of the first parameter file whose model name is the given one (case
    // matters); the name itself when none is. GetModelNameOfHeadName is the reverse.
    QString GetHeadNameOfModel(QString model) const;
    static QString GetModelNameOfHeadName(QString headName) { return FindModelPrmPath(headName); }
    // False when the parameter file cannot be read or is of type code 110.
    bool IsModelSupported(QString path) const;
    // Values of a zigzag-machine ".SEW" file read with the model's type code: its
    // extents, start point, end code, comment and stitch records; nothing changes when
    // it cannot be read. *flag is cleared.
    void GetUtpFileInfo(QString path, CStitchDataArray& records, CRect& extents, CPoint& start,
                        QString& comment, WORD& value, int* flag) const;
    // True when the ROM writer's control program left its uninstall entry (its
    // "UninstallString" in the machine-wide settings).
    bool IsWriterProgramInstalled() const;
    // The text of a ROM writer error code 1 to 16; "HFZ-6 error." for any other.
    QString GetWriterErrorText(int code) const;
    // First move, trim or stitch after index: true when it is a feed.
    static bool IsNextMoveFeed(int index, const CStitchDataArray& records);
    // The nearest stitch or feed before index: true for a stitch, and for a feed with
    // no trim between it and index; false for index 0 and when there is none.
    static bool IsPreviousMoveSewn(int index, const CStitchDataArray& records);
    // Four bytes, the most significant first.
    static std::uint32_t ReadBigEndian32(const BYTE* bytes);
    static void WriteBigEndian32(std::uint32_t value, BYTE* bytes);

    // --- stitch pictures (StitchPreview.cpp, StitchPreview.h) ---
    // Centre of the area the stream's moves cover from its start point, halves
    // truncated; whole 12-byte records are read, whatever their kind.
    static CPoint GetAllStreamCentre(std::span<const std::uint8_t> stream);
    // Draws the stream's moves into a new 128 x 128 picture of the list, centred, at
    // StreamPreviewScale of its header's size, and returns its index; adds the stitch
    // records to *stitchCount. A type-120 model's first move is moved to, not drawn
    // (it carries the start point), though counted. Records are read whole: a record
    // of another kind is passed over as the twelve bytes it is. -1, with nothing
    // added, when the stream has no whole header or the picture cannot be made.
    int DrawStitchPreview(std::span<const std::uint8_t> stream, CPreviewImageList& list,
                          int* stitchCount) const;
    // The same for the records of a zigzag-machine file with its extents and start
    // point: feeds and stitches only, no special first record.
    int DrawStitchArrayPreview(const CStitchDataArray& records, CPreviewImageList& list, CRect extents,
                               CPoint start, int* stitchCount) const;

    // The list texts of a program from its stream's header: end code ("111" to "116",
    // else empty), stitch count ("%d") and size ("%.1f  x  %.1f  (mm)", width and
    // height times the unit length); "-----", "-----" and "----------" for a header
    // cut short.
    void FormatDataSizeText(std::span<const std::uint8_t> stream, QString& endCode, QString& count,
                            QString& size);

    // --- programs on media (defined in machineio/devices/MediaPrograms.cpp) ---
    // Deletes a program by the media class: from the ROM image romFile (its program
    // numbered from the model's first program number), the file at filePath (cards),
    // or on the floppy-disk unit. True when the program is gone. A unit whose port does
    // not open is message 41459, a card file that cannot be removed 41457, a failed
    // image change its status text; a deletion the unit refuses (also of a slot it does
    // not hold) or the user cancelled shows nothing.
    bool DeleteProgram(QString filePath, QString romFile, WORD program);
    // Reads one program for a media dialog's list, numbered by its text ("%02d"): from
    // the ROM image at path (media class 0; entry number minus the first program
    // number), from the card folder path's "VRT0" + number + ".sew" (class 1), else from the floppy-disk
    // unit (the media class becomes 2). Converts it to a stream in memory, draws its
    // picture into the list (*picture: its index, -1 when none) and fills the three
    // list texts, the count being the stitches drawn. False, with the status text in
    // error and dashes in the texts, when reading or converting failed; true with
    // dashes for a floppy program the disk does not hold. A card without the file,
    // and a floppy unit whose port does not open (false, text 41459), set
    // *notAvailable to 1; a floppy read the user cancelled sets it to
    // kSlotReadCancelled and gives true with empty texts (the slot was not read).
    // A card's file is found through folderIndex when it is given for path (a list's
    // rows, the folder read once for all of them), else by FindMediaFile.
    static constexpr int kSlotReadCancelled = 2;
    bool ReadProgramForPreview(QString path, QString numberText, CPreviewImageList& list, QString& endCode,
                               QString& count, QString& size, int* picture, QString& error, int* notAvailable,
                               const CMediaFolderIndex* folderIndex = nullptr);

    // --- output settings ---
    // Loads the output settings of the current model's type code from the work
    // folder: for 120 and 42 the defaults and the lines of "V301N_Setting.txt"; for 130
    // the lines of "V355N_Setting.txt" (or plate 1, clamp 1 and cutter 13.5 mm
    // without it), then the cutter size of "V355N.CUT". Other type codes, and files
    // that cannot be read, change nothing.
    void ReadOutputSettings();
    // Saves them (each file replaced whole); other type codes write nothing.
    void WriteOutputSettings() const;
    // The V355N preview parameters as the output dialog starts: cutter 13.0 mm (also
    // as the size accepted before), frame 6.0 x 41.0 mm, needle plate 1, work clamp 0,
    // everything else 0.
    static void SetDefaultOutputSettings(stV355NPreviewParam& param);

private:
    // The routes of the ROM machines (machineio/ConversionRoutes.cpp): the V985
    // family, the zigzag machine (120) and the V355N machine (130).
    bool ConvertRomV985(bool read, const QString& imagePath, int index, const QString& allPath,
                        const QString& programPath, int* warning);
    bool ConvertZigzag(bool read, const QString& imagePath, int index, const QString& allPath,
                       const QString& programPath, int* warning);
    bool ConvertV355N(bool read, const QString& imagePath, int index, const QString& allPath,
                      const QString& programPath, int* warning);
    // After every ROM write: the information file again, then the S-record copy when
    // "Export MOT" is set. A copy that cannot be made is shown and sets *warning: the
    // program is written, but a ".MOT" beside the image no longer matches it.
    void RomFollowUp(const QString& imagePath, int* warning);
    // The last steps of every ROM route's write: the program into the image (a failed
    // transfer shows its status and gives FALSE), then the follow-up.
    bool WriteRomProgram(const QString& imagePath, int index, QByteArray& program, const RomParams& params,
                         int* warning);
    bool ConvertFloppy(bool read, int program, const QString& allPath, const QString& programPath,
                       int* warning);
    bool ConvertCf(bool read, const QString& allPath, const QString& programPath, int* warning);
    void ReadEndCode(const QString& allPath);
    struct AllWriterState;
    void EncodeAllRecord(ByteWriter& out, AllWriterState& state);
    QString LastSettingsPath(const QString& model, bool import) const;
};
