#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Machine parameter files (".PRM"): a 72-byte little-endian head followed by one
// block chosen by the type code. Each 16-bit file field is held zero-extended in an
// int, each file text in a char array two bytes longer than in the file and always
// zero-terminated; every block begins with a copy of the head name.

// Format version every parameter file carries at offset 10.
inline constexpr int kMachineParamVersion = 200;

// Type-code ranges: floppy-disk machines below 31, CF-card block 31..100 (loadable up
// to 42), ROM machines from 101.
inline constexpr int kFirstCfTypeCode = 31;
inline constexpr int kLastLoadableCfTypeCode = 42;
inline constexpr int kFirstPromTypeCode = 101;

// Type codes of the machines that show no sewing area.
inline constexpr int kUtpZigzagTypeCode = 42;
inline constexpr int kZigzagRomTypeCode = 120;

inline constexpr int kFloppyTableSlots = 64;
inline constexpr int kFloppyValueCount = 7;

// Results of ReadMachineParamFile.
inline constexpr short kPrmRead = 0;
inline constexpr short kPrmCannotRead = -1; // cannot be opened, cut short, inconsistent or absurd
inline constexpr short kPrmWrongVersion = -2;

// The longest stitch, and the farthest a sewing-area corner or the home position may lie
// from the area's centre, that a parameter file may give: the model range (65536 units) at
// the coarsest design scale (0.025 mm per model unit). Nothing beyond it can be drawn or
// sewn, and every length and position within it converts to the editor's integers (view
// units, hundredths of a millimetre) without overflow. Compared in single precision, as
// the file holds the scales and lengths.
inline constexpr float kMachineLimitMm = 1638.4f;

struct stMachineParamHead
{
    char name[12]; // PRM head name: 10 bytes from the file, the rest zero
    int floppyTableCount;
    int headWord14;    // carried for the import/export library (first program number)
    int tableBaseFlag; // 0: floppy table filled from slot 1, otherwise from slot 0
    int typeCode;
    int maxStitchCount;
    int headValue24; // carried (largest program file in bytes)
    float scaleX;    // millimetres per machine unit
    float scaleY;
    float maxStitchLength; // mm
    float minStitchLength; // mm
    float headValue44;     // carried
    int homeX;             // machine units
    int homeY;
    int areaLeft;
    int areaTop;
    int areaRight;
    int areaBottom;
};

struct stFloppyParam
{
    char name[12];
    int mediaCode;
    int table[kFloppyTableSlots];
    int values[kFloppyValueCount];
};

struct stCfParam
{
    char name[12];
    int mediaCode;
    char text[52];
};

struct stPromParam
{
    char name[12];
    int sizeCode;
    int values[3]; // carried: directory offset, end of usable space, identification offset
    int word1;     // carried: identification length
    char text[12]; // carried: identification bytes
    int word2;     // carried: version type
};

static_assert(sizeof(stMachineParamHead) == 80);
static_assert(sizeof(stFloppyParam) == 300);
static_assert(sizeof(stCfParam) == 68);
static_assert(sizeof(stPromParam) == 48);

// One machine model built from its parameter file. Positions use the document's scale
// in millimetres per view unit and are relative to the centre of the sewing area.
class CMachine
{
public:
    QString m_ModelName;       // parameter file name without folder and extension
    QString m_SewingAreaText;  // "w x h" in mm; empty for type codes 42 and 120
    QString m_MediaText;       // media or ROM size; may be empty
    stMachineParamHead m_Head; // as read from the file
    stFloppyParam m_Floppy;    // type codes below 31
    stPromParam m_Prom;        // type codes 101 and above
    stCfParam m_Cf;            // type codes 31 to 42

    CMachine();

    int GetTypeCode() const { return m_Head.typeCode; }
    // The PRM head name, at most 10 ASCII characters.
    QString GetHeadName() const;
    // Whether the editor shows a sewing area for this machine.
    bool HasSewingArea() const;

    CPoint GetUpperLeft(double unit) const;
    CPoint GetLowerRight(double unit) const;
    CPoint GetOriginalPosition(double unit) const;
    void GetSewingAreaSize(double* width, double* height) const;
    float GetMaxStitchLength() const { return m_Head.maxStitchLength; }
    int GetMaxStitchCount() const { return m_Head.maxStitchCount; }
    float GetMinStitchLength() const { return m_Head.minStitchLength; }

    // Model-series tests on the model name; each writes its result to the debug output:
    // the logging category "qv518k.machine.series", silent unless its debug level is switched
    // on (QT_LOGGING_RULES="qv518k.machine.series.debug=true"), like a debugger's output
    // window.
    bool IsVrt855LSeries() const;
    bool IsVrt855WSeries() const;
    bool IsVrt855QSeries() const;
    bool IsLargeVrt855WSeries() const;
    bool IsLcdVrt855WSeries() const;
    bool IsMn985XSeries() const;
    bool IsMn985WSeries() const;

private:
    CPoint RelativeToAreaCentre(int px, int py, double unit) const;
};

using CMachineArray = std::vector<CMachine>;

// The reader keeps one process-wide buffer; the getters return pointers into it, valid
// until the next read. Not reentrant.
short ReadMachineParamFile(QString path);
const stMachineParamHead* GetMachineParamHead(QString path);
const stFloppyParam* GetMachineParamFloppy(QString path);
const stCfParam* GetMachineParamCf(QString path);
const stPromParam* GetMachineParamProm(QString path);

// Builds a CMachine from the file and appends it; false and nothing appended when the
// file is refused.
bool LoadMachineParamFile(QString path, CMachineArray& table);

// Why a head's values cannot describe a machine, naming the field, or nullptr when they
// can: the scales (millimetres per machine unit) finite and above 0; the stitch lengths
// finite with 0 <= minimum <= maximum, the maximum above 0 and at most kMachineLimitMm;
// the maximum stitch count and head value 24 within an int (the file holds them unsigned);
// the area's corners and the home position at most kMachineLimitMm from the area's centre.
// The reader refuses a file whose head has a fault, and so does the catalogue build.
const char* MachineHeadFault(const stMachineParamHead& head);

// The bytes of a parameter file (version 200) holding the machine's head and the block
// its type code chooses; the catalogue build and the tests write files with it.
QByteArray MakeMachineParamFile(const CMachine& machine);

// Media text of a floppy media code ("3.5 2DD" for 0 and 1, "3.5 2HD" for 2 and 3);
// empty for any other code.
QString DiskMediaText(int mediaCode);

// Media text of a PROM size code ("PROM 1MB" for 0x1100); empty for an unknown code.
QString PromSizeText(int sizeCode);
