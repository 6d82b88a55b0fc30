/*
 * Three small dialogs that ask where ROM data should go: the ROM or a file, the model, folder and
 * name for a saved file, or a new name with a comment. Callers put starting values into the public
 * members before the first DoModal, whose OnInitDialog copies them into the controls, and read the
 * results from the same members afterwards. In the two name dialogs OnOK checks the input and
 * leaves the dialog open when something is missing. In the save dialog UpdateData moves values
 * both ways, so handlers fetch the controls first, change members, then show them.
 */
#include "machineio/dialogs/RomNameDialogs.h"

#include "machineio/formats/ImportExportStrings.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The id becomes the object name, the same scheme AddButton uses, so the field can be found by
// number.
QLineEdit* NamedEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace

// --- CSelDstDlg ---

CSelDstDlg::CSelDstDlg(QWidget* parent) : CRomDialogBase(parent), m_prompt(new QLabel(this))
{
    setWindowTitle(LoadImportExportString(kStrSelectRomOrFileTitle));
    m_prompt->setObjectName(QStringLiteral("1092"));
    m_prompt->setWordWrap(true);
    // Room for two lines is kept from the start, as the prompt is set only later, in OnInitDialog.
    m_prompt->setMinimumHeight(2 * m_prompt->fontMetrics().height());
    QPushButton* rom = AddButton(1023, LoadImportExportString(kStrRomButton));
    QPushButton* file = AddButton(1024, LoadImportExportString(kStrFileButton));
    QPushButton* cancel = AddButton(IDCANCEL, LoadImportExportString(kStrCancelButton));
    // AddButton connects only IDOK and IDCANCEL, so these two buttons need their own handlers and
    // end the dialog with their own codes.
    connect(rom, &QPushButton::clicked, this, [this] { done(kSelRom); });
    connect(file, &QPushButton::clicked, this, [this] { done(kSelFile); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rom);
    buttons->addWidget(file);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(buttons);
}

void CSelDstDlg::OnInitDialog()
{
    m_prompt->setText(m_strPrompt);
    m_bWriterInstalled = m_CommonFun.IsWriterProgramInstalled() ? 1 : 0;
    // Without an installed writer program only the file choice and cancelling remain.
    Button(1023)->setEnabled(m_bWriterInstalled != 0);
}

// --- CSaveRomFileDlg ---

CSaveRomFileDlg::CSaveRomFileDlg(QWidget* parent)
    : CRomDialogBase(parent), m_cbModel(new QComboBox(this)), m_folder(NamedEdit(this, 1008)),
      m_name(NamedEdit(this, 1006)), m_comment(NamedEdit(this, 1013))
{
    setWindowTitle(LoadImportExportString(kStrSaveRomFileTitle));
    m_cbModel->setObjectName(QStringLiteral("1000"));
    m_cbModel->setEditable(true);
    // Pressing Enter in the edit field must not add the typed text to the model list.
    m_cbModel->setInsertPolicy(QComboBox::NoInsert);
    m_folder->setReadOnly(true);
    QPushButton* browse = AddButton(1082, LoadImportExportString(kStrBrowse));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // This signal comes only from the user's choice, not from setCurrentIndex, which is why
    // OnInitDialog calls the handler itself.
    connect(m_cbModel, &QComboBox::activated, this, [this] { OnSelchangeModel(); });
    // textEdited is not sent for setText, so UpdateData(false) can fill the fields without setting
    // off a save while only some of them are updated.
    connect(m_name, &QLineEdit::textEdited, this, [this] { UpdateData(true); });
    connect(m_comment, &QLineEdit::textEdited, this, [this] { UpdateData(true); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 0, 0);
    grid->addWidget(m_cbModel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(LoadImportExportString(kStrFolderName), this), 1, 0);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(new QLabel(LoadImportExportString(kStrRomFileLabel), this), 2, 0);
    grid->addWidget(m_name, 2, 1, 1, 2);
    grid->addWidget(new QLabel(LoadImportExportString(kStrCommentLabel), this), 3, 0);
    grid->addWidget(m_comment, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(IDOK, LoadImportExportString(kStrOkButton)));
    buttons->addWidget(AddButton(IDCANCEL, LoadImportExportString(kStrCancelButton)));
    grid->addLayout(buttons, 4, 0, 1, 3);
}

// True copies the controls into the members, false the other way. The model is not included;
// OnSelchangeModel and OnOK take it from the box.
void CSaveRomFileDlg::UpdateData(bool save)
{
    if (save) {
        m_strRomName = m_name->text();
        m_strComment = m_comment->text();
        m_strSaveFolder = m_folder->text();
    } else {
        m_name->setText(m_strRomName);
        m_comment->setText(m_strComment);
        m_folder->setText(m_strSaveFolder);
    }
}

int CSaveRomFileDlg::SelectedModelIndex() const
{
    // A text typed into the box's edit field selects nothing, as in the system's
    // drop-down boxes, until an entry is picked.
    const int index = m_cbModel->currentIndex();
    // Typing can leave the index on the earlier entry, so the entry's text must also equal what
    // the field shows.
    if (index < 0 || m_cbModel->itemText(index) != m_cbModel->currentText())
        return -1;
    return index;
}

void CSaveRomFileDlg::OnInitDialog()
{
    m_CommonFun.GetTempFolder();
    QStringList models;
    CIptEptCommonFun::GetRomModelNames(models);
    models.sort(Qt::CaseInsensitive);
    m_cbModel->addItems(models);
    int found = -1;
    // Stops at the first entry equal in any letter case; m_strModel then takes the list's spelling
    // in OnSelchangeModel.
    for (int i = 0; i < m_cbModel->count() && found < 0; ++i)
        if (m_cbModel->itemText(i).compare(m_strModel, Qt::CaseInsensitive) == 0)
            found = i;
    m_cbModel->setCurrentIndex(found);
    if (found < 0)
        m_cbModel->setEditText(QString());
    // The caller's name and comment are shown first: the model selection step takes the
    // controls' values, and only the folder follows the model.
    UpdateData(false);
    OnSelchangeModel();
}

// Replaces the folder with the one last used for the chosen model. With no valid selection both
// model and folder are emptied, so a caller's model that is not in the list is lost as soon as the
// dialog starts.
void CSaveRomFileDlg::OnSelchangeModel()
{
    UpdateData(true);
    m_strSaveFolder.clear();
    const int index = SelectedModelIndex();
    if (index < 0) {
        m_strModel.clear();
    } else {
        m_strModel = m_cbModel->itemText(index);
        QString folder, name;
        // The stored file name is read too but not used, which keeps the name the user or caller
        // has entered.
        m_CommonFun.ReadLastSettings(m_strModel, folder, name, false);
        m_strSaveFolder = folder;
    }
    UpdateData(false);
}

void CSaveRomFileDlg::OnBrowse()
{
    UpdateData(true);
    // An empty folder starts the browser at the documents folder, and that folder stays in the
    // field even if the browser is cancelled.
    if (m_strSaveFolder.isEmpty())
        m_strSaveFolder = RomFolderWithSlash(platform::DocumentsFolder());
    // The current directory belongs to the whole process, so it is put back once the browser has
    // closed.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_strSaveFolder);
    const std::optional<QString> chosen =
        RomShell().BrowseForFolder(this, LoadImportExportString(kStrSelectFolder), m_strSaveFolder);
    if (chosen && !chosen->isEmpty())
        m_strSaveFolder = RomFolderWithSlash(*chosen);
    QDir::setCurrent(previous);
    UpdateData(false);
}

// Checks the folder, the model and the name in that order and shows one message for the first that
// fails, so the user corrects one thing at a time.
void CSaveRomFileDlg::OnOK()
{
    UpdateData(true);
    if (m_strSaveFolder.isEmpty()) {
        AfxMessageBox(LoadImportExportString(kStrSelectFolderFirst));
        return;
    }
    if (SelectedModelIndex() < 0) {
        AfxMessageBox(LoadImportExportString(kStrSelectModelFirst));
        return;
    }
    if (!IsUsableRomFileName(m_strRomName)) {
        AfxMessageBox(LoadImportExportString(kStrInputNewRomFileName));
        return;
    }
    // Typing alone does not update m_strModel, so it is taken again from the entry that has just
    // passed the check.
    m_strModel = m_cbModel->itemText(SelectedModelIndex());
    done(IDOK);
}

// --- CNewRomNameDlg ---

CNewRomNameDlg::CNewRomNameDlg(QWidget* parent)
    : CRomDialogBase(parent), m_name(NamedEdit(this, 1091)), m_comment(NamedEdit(this, 1092))
{
    setWindowTitle(LoadImportExportString(kStrNewRomNameTitle));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_strRomName = text; });
    connect(m_comment, &QLineEdit::textEdited, this, [this](const QString& text) { m_strComment = text; });
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LoadImportExportString(kStrNewRomFileNameLabel), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(LoadImportExportString(kStrRomFileCommentLabel), this), 1, 0);
    grid->addWidget(m_comment, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(IDOK, LoadImportExportString(kStrOkButton)));
    buttons->addWidget(AddButton(IDCANCEL, LoadImportExportString(kStrCancelButton)));
    grid->addLayout(buttons, 2, 0, 1, 2);
}

// Setting the texts does not trigger the textEdited handlers, so the members stay as the caller
// gave them until the user types.
void CNewRomNameDlg::OnInitDialog()
{
    m_name->setText(m_strRomName);
    m_comment->setText(m_strComment);
}

void CNewRomNameDlg::OnOK()
{
    // Both fields are read again, so the members match the screen even if a text was set by code
    // rather than typed. They keep these values when the name is then refused.
    m_strRomName = m_name->text();
    m_strComment = m_comment->text();
    if (!IsUsableRomFileName(m_strRomName)) {
        AfxMessageBox(LoadImportExportString(kStrInputNewRomFileName));
        return;
    }
    done(IDOK);
}
