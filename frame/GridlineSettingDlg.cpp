/*
 * Lets the user set the grid's two spacings, their coupling and the grid colour, and checks the
 * spacings on OK. The public members hold the state: OnInitDialog shows them, and a changed text
 * in an edit is written back at once through textChanged, even when the code itself set the text.
 * With the coupling on, the horizontal spacing leads and the vertical one follows through those
 * same signals. OnOK reads both fields afresh and closes only when both lie in range. Since the
 * members change before OK, a caller must not use them after a cancel.
 */
#include "frame/GridlineSettingDlg.h"

#include "controls/ColourButton.h"
#include "controls/NumericEdit.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>

#include <array>
#include <charconv>
#include <mutex>

namespace gridline_detail {

// Limits in millimetres, both allowed themselves: OnOK refuses only what is below 0.5 or above 50.
constexpr double kMinSpacing = 0.5;
constexpr double kMaxSpacing = 50.0;

const StringResource kGridlineEnglish[] = {
    {CGridlineSetting::kIdsRealRange, "Enter a number between %1 and %2."},
};

QString LoadGridlineString(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kGridlineEnglish);
    });
    return LoadString(id);
}

// A double as the class library writes one: up to 15 significant digits, no trailing
// zeros, the user's decimal point.
QString DoubleText(double value)
{
    // Fifteen significant digits bring back a typed decimal without binary noise: 0.1 gives "0.1",
    // and 10.0 gives "10".
    QString text = QString::number(value, 'g', 15);
    text.replace(QChar(u'.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    return text;
}

// The leading number of a text, as the C library reads one (0 when none), with the
// user's decimal point.
double LeadingNumber(const QString& text)
{
    QString c = text;
    c.replace(QChar(CNumericEdit::s_locale.m_chDecimalPoint), QChar(u'.'));
    c.replace(QChar(CNumericEdit::s_locale.m_chMinusSign), QChar(u'-'));
    // Read whatever the process's C locale: the text is in the C form now.
    const QByteArray bytes = c.trimmed().toLatin1();
    double value = 0.0;
    const char* begin = bytes.constData();
    // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over;
    // otherwise "+5" would read as 0.
    if (!bytes.isEmpty() && *begin == '+')
        ++begin;
    // Parsing stops at the first character that does not fit, so "12 mm" gives 12. An empty text
    // or a number too large for a double sets an error, which becomes 0.
    const std::from_chars_result r = std::from_chars(begin, bytes.constData() + bytes.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

QColor ToQColor(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, where Qt's QRgb keeps blue, so the parts are passed
    // one by one.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

std::optional<COLORREF> ChooseWithColourDialog(COLORREF initial, std::array<COLORREF, 16>& custom)
{
    // Qt holds one set of custom colours for the whole program, so the caller's sixteen are loaded
    // first and read back only after a choice.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<size_t>(i)]));
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), nullptr);
    if (!chosen.isValid())
        return std::nullopt;
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        custom[static_cast<size_t>(i)] = RGB(c.red(), c.green(), c.blue());
    }
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

CGridlineSetting::ColourChooser g_Chooser = &ChooseWithColourDialog;

} // namespace gridline_detail

using namespace gridline_detail;

void CGridlineSetting::SetColourChooser(ColourChooser chooser)
{
    // Null brings back Qt's dialog, so OnColour can call the pointer without a check.
    g_Chooser = chooser != nullptr ? chooser : &ChooseWithColourDialog;
}

CGridlineSetting::CGridlineSetting(QWidget* parent) : CDialog(parent)
{
    using dialogs::Place;
    setWindowTitle(LoadFrameString(kIdsGridlineGridlineSetting));
    m_btnColour = Place(new CClrButton(this), IDC_COLOUR, 7, 7, 60, 14);
    m_btnColour->setText(LoadFrameString(kIdsGridlineColor));
    m_editHorizontal = Place(new CNumericEdit(this), IDC_HORIZONTAL, 80, 28, 45, 12);
    Place(dialogs::FieldLabel(LoadFrameString(kIdsGridlineHorizontal), m_editHorizontal, this), 0, 7, 30, 71,
          8);
    m_editVertical = Place(new CNumericEdit(this), IDC_VERTICAL, 80, 44, 45, 12);
    Place(dialogs::FieldLabel(LoadFrameString(kIdsGridlineVertical), m_editVertical, this), 0, 7, 46, 71, 8);
    m_checkMaintain = Place(new QCheckBox(LoadFrameString(kIdsGridlineMaintainAspectRatio), this),
                            IDC_MAINTAIN, 7, 60, 118, 10);
    // One width for all three buttons, measured from their texts in the current language. The
    // dialog's width follows from it: a bw of 50 gives 132 + 50 + 7 = 189 units.
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonDefault), LoadFrameString(kIdsCommonOK),
                                       LoadFrameString(kIdsCommonCancel)},
                                      50, dialogs::kButtonPadding);
    auto* defaults =
        Place(new QPushButton(LoadFrameString(kIdsCommonDefault), this), IDC_DEFAULT, 132, 60, bw, 14);
    AddOkCancel(132, 7, bw, 14, 4);
    setFixedSize(dialogs::DialogRect(0, 0, 132 + bw + 7, 78).size());

    // textChanged also fires when code calls setText, but clicked does not fire on setChecked.
    // Code that changes the box must therefore enable or disable the vertical edit itself, as
    // OnInitDialog and OnDefault do.
    connect(m_editHorizontal, &QLineEdit::textChanged, this, &CGridlineSetting::OnHorizontalChanged);
    connect(m_editVertical, &QLineEdit::textChanged, this, &CGridlineSetting::OnVerticalChanged);
    connect(m_checkMaintain, &QCheckBox::clicked, this, &CGridlineSetting::OnMaintain);
    connect(defaults, &QPushButton::clicked, this, &CGridlineSetting::OnDefault);
    connect(m_btnColour, &QPushButton::clicked, this, &CGridlineSetting::OnColour);
}

CGridlineSetting::~CGridlineSetting() = default;

void CGridlineSetting::ShowColour()
{
    m_btnColour->SetColours(m_GridColour, m_GridColour);
}

void CGridlineSetting::WriteSpacings()
{
    m_checkMaintain->setChecked(m_bMaintain);
    // With m_bMaintain set, a changed text here runs on through OnHorizontalChanged into the
    // vertical edit and m_dVertical, so the next line then writes the same value again.
    m_editHorizontal->setText(DoubleText(m_dHorizontal));
    m_editVertical->setText(DoubleText(m_dVertical));
}

void CGridlineSetting::OnInitDialog()
{
    ShowColour();
    for (CNumericEdit* edit : {m_editHorizontal, m_editVertical}) {
        edit->SetDecimals(2);
        edit->m_bAllowMinus = FALSE;
    }
    // The one-decimal texts first; the exchange below writes the values over them.
    m_strHorizontal = QString::asprintf("%.1f", m_dHorizontal);
    m_strVertical = QString::asprintf("%.1f", m_dVertical);
    m_editHorizontal->setText(m_strHorizontal);
    m_editVertical->setText(m_strVertical);
    // The horizontal spacing wins: 10 and 5 passed in with the coupling on open as 10 and 10.
    if (m_bMaintain) {
        m_editVertical->setEnabled(false);
        m_dVertical = m_dHorizontal;
        m_strVertical = m_strHorizontal;
        m_editVertical->setText(m_strVertical);
    }
    WriteSpacings();
}

void CGridlineSetting::OnHorizontalChanged()
{
    m_strHorizontal = m_editHorizontal->text();
    m_dHorizontal = LeadingNumber(m_strHorizontal);
    // This runs OnVerticalChanged, which updates m_strVertical and m_dVertical. That handler
    // writes nothing back to the horizontal edit, so no loop arises.
    if (m_bMaintain)
        m_editVertical->setText(m_strHorizontal);
}

void CGridlineSetting::OnVerticalChanged()
{
    m_strVertical = m_editVertical->text();
    m_dVertical = LeadingNumber(m_strVertical);
}

void CGridlineSetting::OnMaintain()
{
    m_bMaintain = m_checkMaintain->isChecked();
    if (m_bMaintain) {
        m_editVertical->setEnabled(false);
        m_dVertical = m_dHorizontal;
        m_editVertical->setText(m_editHorizontal->text());
    } else {
        // The vertical edit keeps the copied value; the one it had before the coupling is not
        // restored.
        m_editVertical->setEnabled(true);
    }
}

void CGridlineSetting::OnDefault()
{
    m_GridColour = RGB(170, 170, 170);
    ShowColour();
    m_dHorizontal = 10.0;
    m_dVertical = 10.0;
    m_strHorizontal = QStringLiteral("10.0");
    m_strVertical = QStringLiteral("10.0");
    m_editVertical->setEnabled(true);
    // Must be cleared before WriteSpacings, which shows it in the check box and whose signals
    // would otherwise still couple the edits.
    m_bMaintain = false;
    WriteSpacings();
}

void CGridlineSetting::OnColour()
{
    // The chooser works on a copy, so custom colours it altered before a cancel are dropped.
    std::array<COLORREF, 16> custom = m_CustomColours;
    if (const std::optional<COLORREF> chosen = g_Chooser(m_GridColour, custom)) {
        m_GridColour = *chosen;
        m_CustomColours = custom;
        ShowColour();
    }
}

void CGridlineSetting::OnOK()
{
    m_bMaintain = m_checkMaintain->isChecked();
    double values[2] = {};
    CNumericEdit* edits[2] = {m_editHorizontal, m_editVertical};
    // The horizontal field is checked first, so it is the one reported when both are out of range.
    // The first refusal returns without EndOk and the dialog stays open.
    for (int i = 0; i < 2; ++i) {
        const std::optional<double> value = dialogs::ExchangeDouble(*edits[i]);
        if (!value)
            return;
        if (*value < kMinSpacing || *value > kMaxSpacing) {
            // With a point as the decimal sign this reads "Enter a number between 0.5 and 50."
            AfxMessageBox(FormatMessageText(LoadGridlineString(kIdsRealRange),
                                            {DoubleText(kMinSpacing), DoubleText(kMaxSpacing)}),
                          MB_OK | MB_ICONEXCLAMATION);
            dialogs::RefuseField(*edits[i]);
            return;
        }
        values[i] = *value;
    }
    m_dHorizontal = values[0];
    m_dVertical = values[1];
    EndOk();
}

// Asks for id 0 only to run the registration inside LoadGridlineString, whose flag keeps later
// lookups from registering the table again.
void RegisterGridlineTexts()
{
    gridline_detail::LoadGridlineString(0);
}
