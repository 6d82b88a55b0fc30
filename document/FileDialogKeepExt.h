#pragma once

#include "platform/WinTypes.h"

#include <QFileDialog>
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;

// Flags of the file dialog, with the values the editor's callers pass.
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The file dialog whose file name follows the chosen file type. In a save dialog,
// picking another type, or confirming a name whose extension the type does not list,
// puts the type's first extension on the name, and an existing read-only file (no
// owner write bit, so root is refused too) is refused with message IDS_FILE_READONLY.
// An open dialog takes the name as typed, whatever type is chosen (the file named is
// the one to read), and picking another type empties the name. Either refuses an
// extension without a name without a message. Built on Qt's own (not the desktop's)
// dialog so that the name box and the type change can be watched; the classic filter
// below is shown as Qt name filters.
//
// The filter is the classic string of description and pattern pairs, each part ended
// by "|", a type's patterns separated by ";":
//   "Image Files (*.bmp *.jpg)|*.bmp;*.jpg|DXF Files (*.dxf)|*.dxf|"
class CFileDlgEx : public QFileDialog
{
public:
    CFileDlgEx(bool openFileDialog, const QString& defaultExtension, const QString& fileName, DWORD flags,
               const QString& filter, QWidget* parent = nullptr);
    ~CFileDlgEx() override;

    // Fills the extension list and the default extension from the chosen type.
    void BuildExtensionList();
    // Puts the chosen type's extension on name; true when it changed the name. Only a
    // save dialog calls it on what the user typed.
    bool FixExtension(QString& name);
    // The user picked another file type.
    void OnTypeChange();
    // The user confirmed the name in the box; true keeps the dialog open.
    bool OnFileNameOK();

    // The chosen type, counted from 1 as the classic dialog does.
    int GetFilterIndex() const;
    void SetFilterIndex(int index);
    // The full path chosen (after OK).
    QString GetPathName() const;
    // The name shown in the file name box.
    QString GetFileNameText() const;
    void SetFileNameText(const QString& name);

    // The extensions of the chosen type, upper-cased, each followed by ";".
    const QString& ExtensionList() const { return m_strExtList; }
    // The chosen type's first extension as the filter writes it.
    const QString& DefaultExtension() const { return m_strDefExt; }

    void accept() override;

private:
    QLineEdit* FileNameBox() const;
    QString FullPathOf(const QString& name) const;

    bool m_openFileDialog;
    std::vector<std::pair<QString, QString>> m_filterPairs; // description, patterns
    QStringList m_nameFilters;                              // what the type box shows
    QString m_strExtList;
    QString m_strDefExt;
};
