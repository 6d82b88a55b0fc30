#pragma once

#include <QDialog>

class QPushButton;
class QShowEvent;

// The base of the command dialogs, in the class library's shape: OnInitDialog runs once,
// when the dialog first shows; OK (the button, Enter) runs OnOK, which ends the dialog
// with EndOk or keeps it open; DoModal answers IDOK or IDCANCEL. Controls carry their
// ids as object names.
class CDialog : public QDialog
{
public:
    explicit CDialog(QWidget* parent = nullptr);
    ~CDialog() override;

    int DoModal();
    // The push button of an id (IDOK, IDCANCEL or the dialog's own), or null.
    QPushButton* Button(int id) const;

protected:
    virtual void OnInitDialog() {}
    // OK: by default the dialog ends with IDOK.
    virtual void OnOK() { EndOk(); }
    void EndOk() { QDialog::accept(); }
    // The OK and Cancel buttons at a place in dialog units, OK the default button, Cancel
    // under it (or right of it, in a row).
    void AddOkCancel(int x, int y, int w, int h, int gap, bool inRow = false);

    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    bool m_initialised = false;
};
