#pragma once

#include "machineio/formats/IptEptCommonFun.h"

#include <QString>

class QWidget;

// The ROM copier of the Write to PROM dialog ("Add Data", "Overwrite Data"): the
// programs of a source ROM, a chip in the ROM writer or an image file, are appended to
// those of a destination ROM (add) or replace them (overwrite), and the result goes to a
// blank chip or an image file.
//
// The result is built in memory and written once (SaveFileAtomically), so a failure at
// any step leaves every file as it was, the destination included when the result is
// stored into it; every failure is shown. The chip work images are base paths in the
// work folder: "ROM_TEMP1" (source chip), "ROM_TEMP2" (destination chip) and
// "ROM_TEMP3" (the result to burn).

// What the copier asks of the Write to PROM dialog that runs it, and the questions it
// puts. The questions default to the library's dialogs; tests script them.
class CRomCopierHost
{
public:
    virtual ~CRomCopierHost() = default;
    virtual QWidget* Owner() { return nullptr; }
    // Reads the chip in the writer into base + ".BIN" (and its ".ROM"), burns base +
    // ".BIN" into a blank chip; each shows its own failure and answers false.
    virtual bool ReadRomForCopy(const QString& base) = 0;
    virtual bool WriteRomCopy(const QString& base) = 0;
    // After a reported result: the dialog's model selection, which rebuilds its lists.
    virtual void OnSelchangeModel() = 0;

    // "Select ROM or File " with the prompt: 1999 ROM, 2000 File, else cancelled.
    virtual int AskRomOrFile(const QString& prompt);
    // "Select ROM File" preset with folder and model; false unless OK. On OK folder and
    // name are the chosen image's.
    virtual bool SelectRomFile(QString& folder, const QString& model, QString& name);
    // "Save ROM File" preset with the four values (the dialog replaces the folder by the
    // model's remembered one); false unless OK, the values then the user's.
    virtual bool AskSaveRomFile(QString& model, QString& folder, QString& name, QString& comment);
};

class CRomCopier
{
public:
    // The context is the Write to PROM dialog's: its work folder and model parameters.
    CRomCopier(CIptEptCommonFun& context, CRomCopierHost& host);

    int m_bAddData = 1;     // 1 add, 0 overwrite
    QString m_strRomFolder; // the dialog's image folder
    QString m_strModel;     // the dialog's model
    QString m_strTempRom1, m_strTempRom2, m_strTempRom3;

    void OnAddData()
    {
        m_bAddData = 1;
        AddOrOverwriteData();
    }
    void OnOverwriteData()
    {
        m_bAddData = 0;
        AddOrOverwriteData();
    }

    // The conversation: source, destination, model check, store, report. True when a
    // result was stored and reported. A failed merge ends it on both stores: no blank
    // chip is asked for and nothing is burnt.
    bool AddOrOverwriteData();

    // Both models have a usable parameter file (else message 2003) and are compatible
    // (else 2004).
    bool CheckCopyModels(const QString& sourceModel, const QString& destinationModel) const;
    // Equal (case matters), both of the V985 family, or both among "V301N", "YN301R",
    // "YN3035".
    static bool IsCompatibleModel(const QString& a, const QString& b);

    // Appends the source's programs after the destination's (add) or in their place
    // (overwrite), as many as the model's program slots leave room for, and stores the
    // result at the output; each path is cut at ".BIN" in its file name. The output's
    // information file is the destination's with the new count. An existing output
    // other than the destination and the chip work image is replaced only on OK to
    // message 2005. Returns the programs copied (0 or less: none), or -1 after a shown
    // failure, with no file changed.
    int MergeRomImages(QString source, QString destination, QString output, const QString& model);

private:
    CIptEptCommonFun& m_context;
    CRomCopierHost& m_host;
};
