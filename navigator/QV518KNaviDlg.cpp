/*
 * Builds a fixed-size window with a picture and a column of buttons, words it in the system's
 * language, and hands the chosen file to the host to be started. The constructor works in a set
 * order: controls are made with placeholder texts, DoDataExchange looks them up by object name,
 * the clicks are connected, and OnInitDialog picks the language and sets texts and enabled states.
 * A click handler then chooses a file name, for the setup and the release notes from the same
 * language table, and passes it to StartFile, which joins it to the program's folder and reports a
 * failure. The disc check and the starting of files go through callbacks in m_host.
 */
#include "navigator/QV518KNaviDlg.h"

#include "navigator/NaviResources.h"
#include "navigator/OldVersion.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The texts and files of one language.
struct LanguageTable
{
    UINT installProduct;
    UINT installWriter;
    UINT close;
    UINT oldVersion;
    UINT forceOverwrite;
    UINT showManual;
    UINT cannotStart;
    // Both names are relative to the program's folder and must stay plain ASCII or Latin-1,
    // because the handlers convert them with fromLatin1.
    const char* setup;
    const char* releaseNotes;
};

// Filled by position in the order of LanguageTable's members. The seven ids share one type, so two
// swapped entries would still compile and show the wrong text.
constexpr LanguageTable kChinese{
    IDS_CHS_INSTALL_PRODUCT, IDS_CHS_INSTALL_WRITER,  IDS_CHS_CLOSE,
    IDS_CHS_OLD_VERSION,     IDS_CHS_FORCE_OVERWRITE, IDS_CHS_SHOW_MANUAL,
    IDS_CHS_CANNOT_START,    "setupCHS.exe",          "Document/CHINESE_ReleaseNote_InstallationGuide.pdf"};
constexpr LanguageTable kJapanese{
    IDS_JPN_INSTALL_PRODUCT, IDS_JPN_INSTALL_WRITER,  IDS_JPN_CLOSE,
    IDS_JPN_OLD_VERSION,     IDS_JPN_FORCE_OVERWRITE, IDS_JPN_SHOW_MANUAL,
    IDS_JPN_CANNOT_START,    "setupJPN.exe",          "Document/JAPANESE_ReleaseNote_InstallationGuide.pdf"};
constexpr LanguageTable kEnglish{
    IDS_ENU_INSTALL_PRODUCT, IDS_ENU_INSTALL_WRITER,  IDS_ENU_CLOSE,
    IDS_ENU_OLD_VERSION,     IDS_ENU_FORCE_OVERWRITE, IDS_ENU_SHOW_MANUAL,
    IDS_ENU_CANNOT_START,    "setupENU.exe",          "Document/ENGLISH_ReleaseNote_InstallationGuide.pdf"};

// The ROM writer software's setup, the same for every language.
constexpr const char* kWriterSetup = "TZ6WinUS.EXE";

// A language other than Chinese or Japanese gets English. The reference is to a constant of this
// namespace, so a caller may keep it.
const LanguageTable& TableOf(WORD primaryLanguage)
{
    switch (primaryLanguage) {
    case LANG_CHINESE:
        return kChinese;
    case LANG_JAPANESE:
        return kJapanese;
    default:
        return kEnglish;
    }
}

// The parent owns the control. The text only holds the place until OnInitDialog sets the real one;
// the object name is what DoDataExchange finds the control by.
template <class Widget> Widget* MakeControl(UINT id, const char* templateText, QWidget* parent)
{
    auto* control = new Widget(QString::fromUtf8(templateText), parent);
    control->setObjectName(ControlName(id));
    return control;
}

// Least width of the button column beside the 220-pixel picture; longer texts widen it.
constexpr int kButtonColumnWidth = 240;

} // namespace

QString ControlName(UINT id)
{
    return QString::number(id);
}

CQV518KNaviDlg::CQV518KNaviDlg(NaviHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    InitNaviResources();
    setObjectName(ControlName(IDD_QV518KNAVI_DIALOG));
    setWindowTitle(QStringLiteral("QV-518K Navigator"));

    // The template: the picture on the left, the commands in a column on the right
    // with Close at the bottom.
    m_picture = new QLabel(this);
    m_picture->setObjectName(ControlName(IDC_DISC_ARTWORK));
    m_picture->setPixmap(QPixmap(QStringLiteral(":/navigator/%1.png").arg(IDB_DISC_ARTWORK)));
    m_picture->setFixedSize(220, 293);

    auto* column = new QVBoxLayout;
    column->addWidget(MakeControl<QPushButton>(IDC_INSTALL_PRODUCT, "Install QV-518K", this));
    column->addWidget(MakeControl<QCheckBox>(IDC_FORCE_OVERWRITE, "Check1", this));
    column->addSpacing(12);
    column->addWidget(MakeControl<QPushButton>(IDC_INSTALL_WRITER, "Install TZ-6", this));
    column->addSpacing(12);
    column->addWidget(MakeControl<QPushButton>(IDC_SHOW_MANUAL, "Show document", this));
    column->addStretch(1);
    column->addWidget(MakeControl<QPushButton>(IDC_CLOSE_BUTTON, "Close", this));

    auto* columnHolder = new QWidget(this);
    // Taking over the layout makes this holder the parent of the controls, which were created as
    // children of the dialog.
    columnHolder->setLayout(column);
    columnHolder->setMinimumWidth(kButtonColumnWidth);
    column->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addWidget(columnHolder);
    // The window follows the layout's size hint and cannot be resized by the user, so texts set
    // later in OnInitDialog can still widen it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must come before the connections and OnInitDialog, which use the pointers it fills.
    DoDataExchange();
    connect(m_btnInstallProduct, &QPushButton::clicked, this, &CQV518KNaviDlg::OnInstallProduct);
    connect(m_btnInstallWriter, &QPushButton::clicked, this, &CQV518KNaviDlg::OnInstallWriterSoftware);
    connect(m_btnShowManual, &QPushButton::clicked, this, &CQV518KNaviDlg::OnShowManual);
    connect(m_btnClose, &QPushButton::clicked, this, &CQV518KNaviDlg::OnCloseButton);
    OnInitDialog();
}

void CQV518KNaviDlg::DoDataExchange()
{
    // findChild searches the whole tree below the dialog, so it reaches the controls inside the
    // column's holder. Id and widget type must match those given to MakeControl, or the pointer
    // becomes null.
    m_btnInstallProduct = findChild<QPushButton*>(ControlName(IDC_INSTALL_PRODUCT));
    m_btnInstallWriter = findChild<QPushButton*>(ControlName(IDC_INSTALL_WRITER));
    m_btnClose = findChild<QPushButton*>(ControlName(IDC_CLOSE_BUTTON));
    m_chkForceOverwrite = findChild<QCheckBox*>(ControlName(IDC_FORCE_OVERWRITE));
    m_btnShowManual = findChild<QPushButton*>(ControlName(IDC_SHOW_MANUAL));
}

void CQV518KNaviDlg::OnInitDialog()
{
    const QIcon icon(QStringLiteral(":/navigator/%1.png").arg(IDR_MAINFRAME));
    setWindowIcon(icon);

    // Decided once and kept, so that the files started later are in the same language as the
    // texts.
    m_wSystemLanguage = PrimaryLanguageOf(m_host.locale);
    const LanguageTable& texts = TableOf(m_wSystemLanguage);
    m_btnInstallProduct->setText(LoadNaviString(texts.installProduct));
    m_btnInstallWriter->setText(LoadNaviString(texts.installWriter));
    m_btnClose->setText(LoadNaviString(texts.close));
    m_chkForceOverwrite->setText(LoadNaviString(texts.forceOverwrite));
    m_btnShowManual->setText(LoadNaviString(texts.showManual));

    // The writer's setup and the release notes are on the disc only; the suite's
    // setup may also run from a copy of the disc.
    const bool fromDisc = m_host.isOnOpticalDisc && m_host.isOnOpticalDisc(GetModuleFolder());
    m_btnInstallProduct->setEnabled(true);
    // Without an isOnOpticalDisc callback fromDisc is false, and both buttons stay disabled.
    m_btnInstallWriter->setEnabled(fromDisc);
    m_btnShowManual->setEnabled(fromDisc);
}

QString CQV518KNaviDlg::GetModuleFolder() const
{
    return platform::WithTrailingSlash(m_host.programFolder);
}

// Returns silently when the file was started and also when the host has no startFile callback; the
// message appears only when the callback reports failure.
void CQV518KNaviDlg::StartFile(const QString& nameBelowFolder)
{
    const QString path = platform::JoinPath(GetModuleFolder(), nameBelowFolder);
    if (!m_host.startFile || m_host.startFile(path))
        return;
    // Otherwise the button would do nothing the user can see.
    MessageBox(this, FormatMessageText(LoadNaviString(TableOf(m_wSystemLanguage).cannotStart), {path}),
               QStringLiteral("QV-518K"), MB_OK | MB_ICONEXCLAMATION);
}

void CQV518KNaviDlg::OnInstallProduct()
{
    const LanguageTable& files = TableOf(m_wSystemLanguage);
    // The ticked box is tested first, so the uninstall entries are not searched at all then.
    // Unticked, an older version leads to the message below and nothing is started.
    if (m_chkForceOverwrite->isChecked() || !IsOldVersionInstalled()) {
        StartFile(QString::fromLatin1(files.setup));
        return;
    }
    MessageBox(this, LoadNaviString(files.oldVersion), QStringLiteral("QV-518K"), MB_OK | MB_ICONEXCLAMATION);
}

void CQV518KNaviDlg::OnInstallWriterSoftware()
{
    StartFile(QString::fromLatin1(kWriterSetup));
}

void CQV518KNaviDlg::OnShowManual()
{
    StartFile(QString::fromLatin1(TableOf(m_wSystemLanguage).releaseNotes));
}

void CQV518KNaviDlg::OnCloseButton()
{
    // Zero is QDialog::Rejected, so the dialog's result does not tell this button from Escape.
    done(0);
}
