#pragma once

#include <QDialog>

// The base of the conversion routes' modal dialogs (the zigzag confirmation and
// parameter dialogs, the V355N output dialog): an initialisation step that runs
// when the modal run starts, and OK that takes the values back before closing.
class CConversionDialog : public QDialog
{
public:
    explicit CConversionDialog(QWidget* parent = nullptr);

    // Fills the controls from the members; the modal run calls it first.
    virtual void OnInitDialog() {}
    // Takes the values back into the members and closes with OK.
    virtual void OnOK();
    // The modal run: IDOK or IDCANCEL.
    int DoModal();
};

// Runs the routes' dialogs. The library's runner shows them; tests put a scripted
// runner in its place (ScopedConversionDialogRunner), which answers without a window.
class CConversionDialogRunner
{
public:
    virtual ~CConversionDialogRunner() = default;
    virtual int Run(CConversionDialog& dialog) { return dialog.DoModal(); }
};

// The runner the routes use.
CConversionDialogRunner& ConversionDialogRunner();

// Test seam: while it lives the routes run their dialogs through the given runner.
class ScopedConversionDialogRunner
{
public:
    explicit ScopedConversionDialogRunner(CConversionDialogRunner& runner);
    ~ScopedConversionDialogRunner();
    ScopedConversionDialogRunner(const ScopedConversionDialogRunner&) = delete;
    ScopedConversionDialogRunner& operator=(const ScopedConversionDialogRunner&) = delete;

private:
    CConversionDialogRunner* m_previous;
};
