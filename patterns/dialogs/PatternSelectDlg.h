#pragma once

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

// The pattern list: the 24 standard patterns as icons, kept sorted by their text, single
// selection; OK (1) enabled while a row is chosen, Cancel (2). Selecting with the mouse
// or the keyboard takes the selection; OK and Enter take the current selection before
// closing, so a row chosen with the keyboard is the one taken; a double click on a row
// takes it and closes. Row numbers are indices in the displayed (sorted) order.
class CPPatternSelectDlg : public QDialog
{
public:
    explicit CPPatternSelectDlg(QWidget* parent = nullptr);

    // Fills the list and selects the remembered row (m_nRow) when it is in the list.
    void OnInitDialog();
    // The first selected row into name, kind and row (OK enabled); none: name "NULL",
    // OK disabled, kind and row kept.
    void UpdateSelection();

    int exec() override;
    void accept() override;

    QListWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

    QString m_strName;
    int m_nKind = -1;
    int m_nRow = -1;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The list icon of a pattern kind 0 to 23 (resource 5014 to 5037).
int PatternListIconOfKind(int kind);
