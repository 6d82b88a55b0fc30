/*
 * Shows a design's figures, its codes and the selected machine's data, and lets the user edit the
 * comment and, in some cases, choose an end code. The caller fills the public values first;
 * OnInitDialog turns them into texts and ExchangeOut writes those into the fields, which it finds
 * by control id. In the other direction the two signal connections keep m_strComment and
 * m_wEndCode current while the user edits, so there is no separate step that reads the controls
 * back.
 */
#include "frame/dialogs/DesignInfoDlg.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"
#include "model/PlaneGeometry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>

using dialogs::Place;

namespace {

// FormatLastVersion indexes this with the month number less one, so the entries must stay in
// calendar order.
constexpr std::array<UINT, 12> kMonths = {kIdsMonthJanuary, kIdsMonthFebruary, kIdsMonthMarch,
                                          kIdsMonthApril,   kIdsMonthMay,      kIdsMonthJune,
                                          kIdsMonthJuly,    kIdsMonthAugust,   kIdsMonthSeptember,
                                          kIdsMonthOctober, kIdsMonthNovember, kIdsMonthDecember};

// The caller can drop the returned pointer: the parent owns the field, and ExchangeOut looks it up
// by its id.
QLineEdit* ReadOnlyField(QWidget* parent, int id, int x, int y, int w)
{
    auto* edit = Place(new QLineEdit(parent), id, x, y, w, 12);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

CDesignInfoDlg::CDesignInfoDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsDesignInfoDesignInformation));
    const std::pair<int, UINT> general[] = {
        {IDC_COMMENT, kIdsDesignInfoComment},
        {IDC_DESIGN_NAME, kIdsDesignInfoDesignName},
        {IDC_LAST_VERSION, kIdsDesignInfoLastVersion},
        {IDC_MASK_SIZE, kIdsDesignInfoMaskSize},
        {IDC_STITCH_COUNT, kIdsCommonNumberOfStitchesLabel},
        {IDC_FEED_COUNT, kIdsDesignInfoNumberOfFeeds},
        {IDC_NEEDLE_POINT_COUNT, kIdsDesignInfoNumberOfNeedlePoints},
    };
    const std::pair<int, UINT> machine[] = {
        {IDC_MODEL_NAME, kIdsDesignInfoModelName},
        {IDC_SEWING_AREA, kIdsDesignInfoSewingArea},
        {IDC_ORIGINAL_POSITION, kIdsDesignInfoOriginalPosition},
        {IDC_MAX_STITCHES, kIdsDesignInfoMaximumNumberOfStitches},
    };
    // The labels' column as wide as the language's longest label; the rest moves right.
    int lw = dialogs::TextUnits({LoadFrameString(kIdsDesignInfoMaximumStitchLength),
                                 LoadFrameString(kIdsDesignInfoMinimumStitchLength)},
                                100);
    // Each call is given the width so far, so lw only grows, starting from at least 100 units.
    for (const auto& [id, text] : general)
        lw = dialogs::TextUnits({LoadFrameString(text)}, lw);
    for (const auto& [id, text] : machine)
        lw = dialogs::TextUnits({LoadFrameString(text)}, lw);
    // The layout is derived from the label width. With lw = 100 the fields start at 116, the
    // groups are 258 wide and the right column starts at 270; with rw = 50 the dialog is then 327
    // units wide.
    const int fx = 14 + lw + 2;
    const int gw = fx + 140 + 2;
    const int rx = 7 + gw + 5;
    const int rw = dialogs::TextUnits({LoadFrameString(kIdsDesignInfoEndCode), LoadFrameString(kIdsCommonOK),
                                       LoadFrameString(kIdsCommonCancel)},
                                      50, dialogs::kButtonPadding);
    setFixedSize(dialogs::DialogRect(0, 0, rx + rw + 7, 300).size());
    Place(new QGroupBox(LoadFrameString(kIdsDesignInfoGeneral), this), 0, 7, 4, gw, 104);
    int y = 15;
    // The seven rows start at 15 and lie 13 apart, so the last field ends at 105, inside the
    // group's bottom edge at 108. A further row needs a taller group and everything below moved
    // down.
    for (const auto& [id, text] : general) {
        Place(new QLabel(LoadFrameString(text), this), 0, 14, y + 2, lw, 8);
        QLineEdit* edit = ReadOnlyField(this, id, fx, y, 140);
        // The comment is the one text field the user may change; its length limit is the one
        // ExchangeOut applies as well.
        if (id == IDC_COMMENT) {
            edit->setReadOnly(false);
            edit->setMaxLength(kCommentLimit);
            m_editComment = edit;
        }
        y += 13;
    }
    Place(new QLabel(LoadFrameString(kIdsDesignInfoNumberOfCodes), this), 0, 7, 112, gw, 8);
    m_editCodes = Place(new QPlainTextEdit(this), IDC_CODES, 7, 122, gw, 40);
    m_editCodes->setReadOnly(true);
    m_editCodes->setLineWrapMode(QPlainTextEdit::NoWrap);
    Place(new QGroupBox(LoadFrameString(kIdsDesignInfoParameters), this), 0, 7, 166, gw, 44);
    Place(new QLabel(LoadFrameString(kIdsDesignInfoMaximumStitchLength), this), 0, 14, 178, lw, 8);
    ReadOnlyField(this, IDC_MAX_STITCH_LENGTH, fx, 176, 140);
    Place(new QLabel(LoadFrameString(kIdsDesignInfoMinimumStitchLength), this), 0, 14, 192, lw, 8);
    ReadOnlyField(this, IDC_MIN_STITCH_LENGTH, fx, 190, 140);
    Place(new QGroupBox(LoadFrameString(kIdsDesignInfoMachine), this), 0, 7, 214, gw, 80);
    y = 224;
    for (const auto& [id, text] : machine) {
        Place(new QLabel(LoadFrameString(text), this), 0, 14, y + 2, lw, 8);
        ReadOnlyField(this, id, fx, y, 140);
        y += 13;
    }
    m_EndCodeLabel =
        Place(new QLabel(LoadFrameString(kIdsDesignInfoEndCode), this), IDC_END_CODE_LABEL, rx, 60, rw, 8);
    m_EndCodeCombo = Place(new QComboBox(this), IDC_END_CODE, rx, 70, rw, 14);
    AddOkCancel(rx, 7, rw, 14, 4);

    // Also runs when the program sets the text, so m_strComment matches the field after
    // ExchangeOut too.
    connect(m_editComment, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_strComment = text; });
    // activated comes from a choice by the user only, so filling the box in OnInitDialog does not
    // overwrite m_wEndCode.
    connect(m_EndCodeCombo, &QComboBox::activated, this, [this](int index) { SetEndCodeFromIndex(index); });
}

CDesignInfoDlg::~CDesignInfoDlg() = default;

// The six entries stand for codes 111 to 116 in order, so index 3 gives 114. An index outside 0 to
// 5, such as -1 for no selection, gives 111.
void CDesignInfoDlg::SetEndCodeFromIndex(int index)
{
    m_wEndCode = static_cast<WORD>(index >= 0 && index <= 5 ? 111 + index : 111);
}

// Expands the language's format text one character at a time, so each translation can arrange the
// parts its own way. "%H:%M" at five past nine gives "09:05". The time must be valid, because the
// month name is looked up by the month's number.
QString CDesignInfoDlg::FormatLastVersion(const QDateTime& time)
{
    const QString format = dialogs::LoadFileDialogString(dialogs::kIdsLastVersionFormat);
    const QDate date = time.date();
    const QTime clock = time.time();
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // Ordinary characters are copied, and so is a "%" at the very end, which has no letter
        // after it to read.
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Steps over the letter as well, so the loop does not copy it as ordinary text.
        const QChar field = format[++i];
        // Pads to two digits with a zero: 7 becomes "07".
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (field.unicode()) {
        case 'H':
            out += two(clock.hour());
            break;
        case 'M':
            out += two(clock.minute());
            break;
        case 'S':
            out += two(clock.second());
            break;
        case 'd':
            out += two(date.day());
            break;
        case 'm':
            out += two(date.month());
            break;
        case 'Y':
            out += QString::number(date.year());
            break;
        case 'B':
            // Months count from 1 and the table from 0. The name is loaded in the language in
            // effect.
            out += LoadFrameString(kMonths[static_cast<std::size_t>(date.month() - 1)]);
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            // An unknown letter is kept with its "%", so a mistake in a translated format stays
            // visible instead of losing text.
            out += QLatin1Char('%');
            out += field;
            break;
        }
    }
    return out;
}

void CDesignInfoDlg::OnInitDialog()
{
    m_strMaxStitchLength = QString::asprintf("%.2f mm", m_dMaxStitchLength);
    m_strMinStitchLength = QString::asprintf("%.2f mm", m_dMinStitchLength);
    m_strMaxStitches = QString::asprintf("%d", m_nMaxStitches);
    m_strStitchCount = QString::asprintf("%d", m_nStitchCount);
    // The origin and the design rectangle below are kept in the design's own units; m_dScale turns
    // them into millimetres.
    m_strOriginalPosition =
        QString::asprintf("(%.2f mm, %.2f mm)", m_ptOrigin.x * m_dScale, m_ptOrigin.y * m_dScale);
    m_strMaskSize =
        QString::asprintf("%.1f X %.1f", RoundHalfAway((m_rcDesign.right - m_rcDesign.left) * m_dScale),
                          RoundHalfAway((m_rcDesign.bottom - m_rcDesign.top) * m_dScale));
    m_strMaskSize += QStringLiteral("(mm)");
    // Appends to the caller's text in place, so the sewing area must be set afresh before the
    // dialog is initialised again.
    m_strSewingArea += QStringLiteral("(mm)");
    // Must follow the formatting above, or the machine fields would show a lone unit or zeros when
    // no machine is selected.
    if (!m_bMachineSelected) {
        m_strModelName.clear();
        m_strSewingArea.clear();
        m_strOriginalPosition.clear();
        m_strMaxStitches.clear();
    }
    // A design never saved as ".emb" was last changed now; a file whose time cannot be
    // read likewise.
    QDateTime when = QDateTime::currentDateTime();
    // An empty path or a file that does not exist leaves the current time in place.
    if (!m_strFilePath.isEmpty()) {
        const QFileInfo file(m_strFilePath);
        if (file.exists())
            when = file.lastModified();
    }
    m_strLastVersion = FormatLastVersion(when);

    // The end code is offered when there is no model name, which includes the case of no machine
    // cleared above, or when the machine type is 41. For other machines the box and its label are
    // hidden, and m_wEndCode stays as the caller set it.
    if (!m_strModelName.isEmpty() && m_nMachineType != 41) {
        m_EndCodeCombo->hide();
        m_EndCodeLabel->hide();
        ExchangeOut();
        return;
    }
    m_EndCodeCombo->clear();
    // Entry i must be code 111 + i, the rule by which SetEndCodeFromIndex reads a choice back.
    for (int code = 111; code <= 116; ++code)
        m_EndCodeCombo->addItem(QString::asprintf("%d", code));
    // Code 113 selects entry 2; a code outside 111 to 116 shows the first entry.
    m_EndCodeCombo->setCurrentIndex(m_wEndCode >= 111 && m_wEndCode <= 116 ? m_wEndCode - 111 : 0);
    ExchangeOut();
}

// Writes the prepared texts into the controls. Both ways through OnInitDialog end here, after the
// strings are complete, since later changes to them would not reach the fields.
void CDesignInfoDlg::ExchangeOut()
{
    const std::pair<int, const QString*> texts[] = {
        {IDC_DESIGN_NAME, &m_strDesignName},
        {IDC_MODEL_NAME, &m_strModelName},
        {IDC_SEWING_AREA, &m_strSewingArea},
        {IDC_LAST_VERSION, &m_strLastVersion},
        {IDC_MASK_SIZE, &m_strMaskSize},
        {IDC_MAX_STITCHES, &m_strMaxStitches},
        {IDC_MAX_STITCH_LENGTH, &m_strMaxStitchLength},
        {IDC_MIN_STITCH_LENGTH, &m_strMinStitchLength},
        {IDC_ORIGINAL_POSITION, &m_strOriginalPosition},
        {IDC_STITCH_COUNT, &m_strStitchCount},
    };
    for (const auto& [id, text] : texts) {
        if (auto* edit = findChild<QLineEdit*>(dialogs::ControlName(id)))
            edit->setText(*text);
    }
    // The two counts have no string member and are converted here. The constructor creates both
    // fields in every case, so the lookup finds them.
    findChild<QLineEdit*>(dialogs::ControlName(IDC_FEED_COUNT))->setText(QString::number(m_nFeedCount));
    findChild<QLineEdit*>(dialogs::ControlName(IDC_NEEDLE_POINT_COUNT))
        ->setText(QString::number(m_nNeedlePointCount));
    // The comment's own text: writing it back into the edit changes nothing.
    const QString comment = m_strComment.left(kCommentLimit);
    // If the comment was longer than the limit, the change signal stores the shortened text in
    // m_strComment; the local copy keeps the argument independent of that assignment.
    m_editComment->setText(comment);
    m_editCodes->setPlainText(m_strCodes);
}
