#pragma once

#include "machineio/formats/ImportExportParam.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "model/StitchData.h"
#include "platform/Resources.h"

#include <span>

#include <QString>

#include <memory>

// The library's entry: each language variant's exported function
// (ImportExportMainENU and its twins, machineio/variants/) calls
// ImportExportMain with its language. The call makes the library, in that language,
// the source of resources and puts the caller's module back on every way out; then
// one runner per mode builds its dialog, hands it a copy of the caller's record and,
// for modes 1 and 2 and only on success, copies results back.

// --- the dialogs as the runners see them ---
// Each dialog embeds its shared context; the runner fills it before the modal run.
// DoModal returns IDOK or IDCANCEL.
class CEntryDialog
{
public:
    virtual ~CEntryDialog() = default;
    virtual CIptEptCommonFun& Context() = 0;
    virtual int DoModal() = 0;
};

// "Read From Machine Media".
class CImportFromMachineDialog : public CEntryDialog
{
public:
    virtual void SetModel(const QString& model) = 0;
    // After OK: the medium folder, the chosen file (empty: nothing chosen) and the
    // program number as text.
    virtual QString GetMediaFolder() const = 0;
    virtual QString GetFileName() const = 0;
    virtual QString GetProgramNumber() const = 0;
};

// "Write To Machine Media".
class CExportToMachineDialog : public CImportFromMachineDialog
{
public:
    virtual void SetComment(const QString& comment) = 0;
    virtual void SetEndCode(WORD endCode) = 0;
};

// "Read From PROM" and "Write to PROM".
class CRomDialog : public CEntryDialog
{
public:
    virtual void SetModel(const QString& model) = 0;
};

// Makes the dialogs of the four modes. A dialog that cannot be made (nullptr) counts as
// cancelled at once. The media dialogs are the library's own (EntryMediaDialogs.cpp);
// the library's factory (ImportExportEntry.cpp) makes Read From PROM and Write to
// PROM, which this base makes none of; tests put scripted dialogs in their place.
class CEntryDialogFactory
{
public:
    virtual ~CEntryDialogFactory() = default;
    virtual std::unique_ptr<CImportFromMachineDialog> MakeImportFromMachine();
    virtual std::unique_ptr<CExportToMachineDialog> MakeExportToMachine();
    virtual std::unique_ptr<CRomDialog> MakeReadFromRom() { return nullptr; }
    virtual std::unique_ptr<CRomDialog> MakeWriteToRom() { return nullptr; }
};

// The factory the runners use.
CEntryDialogFactory& EntryDialogFactory();

// Test seam: while it lives the runners make their dialogs with the given factory.
class ScopedEntryDialogFactory
{
public:
    explicit ScopedEntryDialogFactory(CEntryDialogFactory& factory);
    ~ScopedEntryDialogFactory();
    ScopedEntryDialogFactory(const ScopedEntryDialogFactory&) = delete;
    ScopedEntryDialogFactory& operator=(const ScopedEntryDialogFactory&) = delete;

private:
    CEntryDialogFactory* m_previous;
};

// --- the runners ---
// Mode 1: repeats the import dialog while a type-120 or type-42 import was cancelled in
// its preview, preset to the head name chosen last. 1 when a program was read into
// records and the record holds the results; 0 otherwise, the record unchanged.
int RunImportFromMachine(stImportExportParam& param, CStitchDataArray& records);
// Mode 2: the caller's design text is emptied first, whatever follows. 1 when written
// (also when a floppy-class conversion showed its error and went on), with the results
// copied back and, unless a conversion reported, the "Outputted a data to program
// number: " box; 0 otherwise.
int RunExportToMachine(stImportExportParam& param, const CStitchDataArray& records);
// Modes 3 and 4: run their dialog; nothing comes back.
void RunReadFromRom(const stImportExportParam& param);
void RunWriteToRom(const stImportExportParam& param);

// Dispatches on the record's mode with the library in the given language as the
// resource module for the call. Modes 3, 4 and any mode outside 1..4 give 1; an
// unknown mode shows and changes nothing. Nothing is thrown out of it: a failure
// inside ends the command as failed (0 for modes 1 and 2, 1 for 3 and 4), and the
// caller's resource module is back on every way out. Null pointers give 0.
int ImportExportMain(int language, stImportExportParam* param, CStitchDataArray* records);

// Registers the texts of one variant's language, the ones it shows in its own
// language; the others fall back to English.
void RegisterVariantTexts(int language, std::span<const StringResource> texts);
