/*
 * Lists the needle points of one outline, a row each with position and codes, and lets the user
 * change positions and delete codes. FillList formats the points that ListedPoints names: the
 * document's outline at first, the view's draw template after a preview. Typed cells are only
 * noted in m_edited; ReadPositions turns them into model coordinates for both OnPreview, which
 * changes the template alone, and OnOK, which writes positions and removed codes to the document.
 * OnOK and reject both put the saved template back and clear the row marks. Codes are matched to
 * cells by their place in the order of ListCodes.
 */
#include "frame/dialogs/SewingDataListDlg.h"

#include "controls/ListCtrl.h"
#include "controls/NumericEdit.h"
#include "controls/NumericLocale.h"
#include "document/QV518KDoc.h"
#include "frame/CodeVocabulary.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

using dialogs::Place;

namespace {

// The view coordinate of model position 0: ReadPositions turns a view value v into 2 * v - 32768,
// which is 0 for 16384.
constexpr int kSewingListOrigin = 16384;
// The columns' usual widths; a heading or a text that needs more gets more.
constexpr std::array<int, 8> kSewingListWidths = {30, 60, 60, 60, 60, 60, 60, 300};
constexpr UINT kIdsSewingListCode = 41540;

// The texts of the list's columns, measured for their widths in fractions of a pixel
// rounded up (the list cuts a text short that passes its room by a fraction). A number
// column keeps only its longest text with a minus sign and its longest without, measured
// at the end: digits are of one width and a sign no wider than a digit, so no shorter
// text is wider, and tens of thousands of rows cost a length comparison each. Code names
// are measured once each.
class CColumnMeasure
{
public:
    explicit CColumnMeasure(const QFont& font) : m_metrics(font) {}

    void TakeNumber(int column, const QString& text)
    {
        // The two kinds are kept apart because a minus sign may be narrower than a digit, so
        // length alone could not rank a signed text against an unsigned one.
        QString& longest = text.startsWith(u'-') ? m_signed[size_t(column)] : m_unsigned[size_t(column)];
        if (text.size() > longest.size())
            longest = text;
    }
    void TakeText(int column, const QString& text)
    {
        // The same few names come back on many rows, so a width is looked up by text and measured
        // only the first time.
        auto found = m_texts.constFind(text);
        if (found == m_texts.constEnd())
            found = m_texts.insert(text, Width(text));
        m_widest[size_t(column)] = std::max(m_widest[size_t(column)], *found);
    }
    // The widest text of each column, 0 for one without texts.
    std::array<int, 8> Widest() const
    {
        // The numbers are measured here, at most two texts for each column, and merged with the
        // widths TakeText collected.
        std::array<int, 8> widest = m_widest;
        for (std::size_t c = 0; c < widest.size(); ++c)
            widest[c] = std::max({widest[c], Width(m_signed[c]), Width(m_unsigned[c])});
        return widest;
    }

private:
    int Width(const QString& text) const
    {
        return text.isEmpty() ? 0 : static_cast<int>(std::ceil(m_metrics.horizontalAdvance(text)));
    }

    QFontMetricsF m_metrics;
    QHash<QString, int> m_texts;
    std::array<int, 8> m_widest{};
    std::array<QString, 8> m_signed;
    std::array<QString, 8> m_unsigned;
};

// The list's own texts; the code names are the vocabulary's (frame/CodeVocabulary.h).
const StringResource kSewingDataEnglish[] = {
    {41494, "Split Needle Low"},  {41495, "Split Needle Up"},   {41497, "Thread Release Off"},
    {41498, "Thread Release On"}, {kIdsSewingListCode, "Code"},
};

QString SewingListText(UINT id)
{
    // Both the vocabulary's names and this list's own texts are set up before the first
    // LoadString, once, however many threads ask first. RegisterSewingListTexts uses it with id 0.
    static std::once_flag once;
    std::call_once(once, [] {
        codes::LoadCodeText(0);
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kSewingDataEnglish);
    });
    return LoadString(id);
}

// One code of a needle point as the list shows it, in the list's order.
struct ListedCode
{
    enum Kind
    {
        kSpeed,
        kFlag,
        kTriggerOff,
        kTriggerOn,
        kDeceleration,
        kPresserFoot,
        kTension,
        kUtpHeight,
        kAbsTension,
        kSewingSpeed,
    };
    Kind kind;
    unsigned value; // the level bit, the flag, or the trigger's index
};

// The level bit a level word shows: the first set bit of 1..top, else bit 0; -1 when
// none of 0..top is set.
int ShownLevelBit(WORD word, int top)
{
    // Bit 0 counts only when no higher level is set. A word with bits 0 and 2 shows 2, and one
    // with bit 0 alone shows 0.
    for (int bit = 1; bit <= top; ++bit)
        if (word & (1u << bit))
            return bit;
    return (word & 1u) ? 0 : -1;
}

// The order is a contract between the methods that call it: FormatCodeColumns puts code k in a
// cell and ReadBackCodes finds code k again by that cell. Changing the order is harmless only
// while both use this function.
std::vector<ListedCode> ListCodes(const CNeedlePoint& p)
{
    std::vector<ListedCode> out;
    // The lowest set bit wins and bit 0 is looked at first, unlike in ShownLevelBit: bits 0 and 2
    // together give 0 here. At most one speed is listed.
    for (int bit = 0; bit < 8; ++bit) {
        if (p.m_Speed & (1u << bit)) {
            out.push_back({ListedCode::kSpeed, unsigned(bit)});
            break;
        }
    }
    for (const auto& [flag, id] : kCodeFlagNameIds)
        if (p.m_CodeFlags & flag)
            out.push_back({ListedCode::kFlag, unsigned(flag)});
    // All the "off" triggers come before all the "on" ones, so a group with both is listed twice,
    // in two places.
    for (int k = 0; k < kTriggerGroupCount; ++k)
        if (p.m_Triggers[size_t(k)].off == 1)
            out.push_back({ListedCode::kTriggerOff, unsigned(k)});
    for (int k = 0; k < kTriggerGroupCount; ++k)
        if (p.m_Triggers[size_t(k)].on == 1)
            out.push_back({ListedCode::kTriggerOn, unsigned(k)});
    if (p.m_CodeFlags & kCodeTrim)
        out.push_back({ListedCode::kFlag, unsigned(kCodeTrim)});
    if (const int bit = ShownLevelBit(p.m_Deceleration, 7); bit >= 0)
        out.push_back({ListedCode::kDeceleration, unsigned(bit)});
    if (const int bit = ShownLevelBit(p.m_PresserFoot, 7); bit >= 0)
        out.push_back({ListedCode::kPresserFoot, unsigned(bit)});
    // Tension has levels up to bit 9, two more than the other level words, which is why LevelText
    // goes past 7.
    if (const int bit = ShownLevelBit(p.m_Tension, 9); bit >= 0)
        out.push_back({ListedCode::kTension, unsigned(bit)});
    // The last three codes depend on a set mark and not on their value, and the list shows their
    // name without the value.
    if (p.m_PresserHeightSet != 0)
        out.push_back({ListedCode::kUtpHeight, 0});
    if (p.m_AbsTensionSet != 0)
        out.push_back({ListedCode::kAbsTension, 0});
    if (p.m_SewingSpeedSet != 0)
        out.push_back({ListedCode::kSewingSpeed, 0});
    return out;
}

QString LevelText(unsigned bit, UINT zeroText)
{
    // Bit 0 has a different text for each kind of code, so the caller passes it. Bits 1 to 7 use
    // the ids 41518 to 41524 in a row, and 8 and 9 have ids elsewhere.
    if (bit == 0)
        return SewingListText(zeroText);
    if (bit <= 7)
        return SewingListText(41518 + bit - 1);
    return SewingListText(bit == 8 ? 41666 : 41667);
}

QString CodeText(const ListedCode& code)
{
    switch (code.kind) {
    case ListedCode::kSpeed:
        // Speed bit 0 has an id of its own; bits 1 to 7 run from 41511 to 41517, right below the
        // level texts.
        return SewingListText(code.value == 0 ? 41486 : 41511 + code.value - 1);
    case ListedCode::kFlag:
        // Trim is listed apart, after the triggers, and is named here before the table of flag
        // names is searched.
        if (code.value == kCodeTrim)
            return SewingListText(41502);
        for (const auto& [flag, id] : kCodeFlagNameIds)
            if (flag == code.value)
                return SewingListText(id);
        return {};
    case ListedCode::kTriggerOff:
        // The texts for "off" and "on" start five ids apart, so index 0 gives 41692 here and 41697
        // below, and an index of 5 here would run into the first "on" text.
        return SewingListText(41692 + code.value);
    case ListedCode::kTriggerOn:
        return SewingListText(41697 + code.value);
    case ListedCode::kDeceleration:
        return SewingListText(41503) + QLatin1Char(' ') + LevelText(code.value, 41525);
    case ListedCode::kPresserFoot:
        return SewingListText(41504) + QLatin1Char(' ') + LevelText(code.value, 41526);
    case ListedCode::kTension:
        return SewingListText(41664) + QLatin1Char(' ') + LevelText(code.value, 41526);
    case ListedCode::kUtpHeight:
        return SewingListText(41665);
    case ListedCode::kAbsTension:
        return SewingListText(130);
    case ListedCode::kSewingSpeed:
        return SewingListText(41686);
    }
    return {};
}

// Takes away what ListCodes found, field by field. For the level words and the speed only the
// shown bit goes; other bits of the word stay as they are.
void RemoveCode(const ListedCode& code, CNeedlePoint& p)
{
    const auto bit = static_cast<WORD>(1u << code.value);
    switch (code.kind) {
    case ListedCode::kSpeed:
        p.m_Speed &= static_cast<WORD>(~bit);
        break;
    case ListedCode::kFlag:
        p.m_CodeFlags &= ~DWORD(code.value);
        break;
    case ListedCode::kTriggerOff:
        p.m_Triggers[code.value].off = 0;
        break;
    case ListedCode::kTriggerOn:
        p.m_Triggers[code.value].on = 0;
        break;
    case ListedCode::kDeceleration:
        p.m_Deceleration &= static_cast<WORD>(~bit);
        break;
    case ListedCode::kPresserFoot:
        p.m_PresserFoot &= static_cast<WORD>(~bit);
        break;
    case ListedCode::kTension:
        p.m_Tension &= static_cast<WORD>(~bit);
        break;
    case ListedCode::kUtpHeight:
        p.m_PresserHeightSet = 0;
        p.m_PresserHeight = 0;
        break;
    case ListedCode::kAbsTension:
        p.m_AbsTensionSet = 0;
        // The value left behind is 0xFFFF here, where the presser height and the sewing speed go
        // back to 0.
        p.m_AbsTension = 0xFFFF;
        break;
    case ListedCode::kSewingSpeed:
        p.m_SewingSpeedSet = 0;
        p.m_SewingSpeed = 0;
        break;
    }
}

// "%.2f" in the locale's decimal point and minus sign. Written through the C library's
// formatter straight into the string: the list formats two of these per needle point.
QString SewingListMm(double value)
{
    char buffer[64];
    // snprintf returns the length the whole text would have, so a result of 64 or more means the
    // buffer cut it short. Such a number goes the slower way through QString.
    const int n = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    if (n <= 0 || n >= int(sizeof buffer))
        return LocalizeNumberText(QString::asprintf("%.2f", value), CNumericEdit::s_locale);
    QString out(n, Qt::Uninitialized);
    QChar* to = out.data();
    const NumericLocaleChars& chars = CNumericEdit::s_locale;
    // Replaces the characters one for one, so the string keeps the length it was made with. With a
    // decimal comma as the locale's point, -1.50 becomes -1,50.
    for (int i = 0; i < n; ++i) {
        const char c = buffer[i];
        // The C library writes the decimal point of the process's numeric locale.
        to[i] = c == '-'               ? QChar(chars.m_chMinusSign)
                : c >= '0' && c <= '9' ? QChar(c)
                                       : QChar(chars.m_chDecimalPoint);
    }
    return out;
}

bool SewingListInRange(double v)
{
    // The limits of a signed 16-bit number. A value that is not a number fails both comparisons
    // and is refused as well.
    return v >= -32768.0 && v <= 32767.0;
}

} // namespace

// Builds the controls at their usual places; FitListColumns may later widen the list and the
// dialog from here. m_pView is not used yet and has to be set before OnInitDialog runs.
CDispSewingDataDlg::CDispSewingDataDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsSewingDataListSewingDataList));
    setFixedSize(dialogs::DialogRect(0, 0, 420, 260).size());
    // Each radio as wide as its text: a click beside the text selects nothing.
    const QString absolute = LoadFrameString(kIdsCommonAbsoluteCoordinate);
    const QString relative = LoadFrameString(kIdsCommonRelativeCoordinateFromThePreviou);
    m_radioAbsolute = Place(new QRadioButton(absolute, this), IDC_ABSOLUTE, 7, 7,
                            std::min(205, dialogs::TextUnits({absolute}, 40, dialogs::kCheckPadding)), 10);
    m_radioRelative = Place(new QRadioButton(relative, this), IDC_RELATIVE, 7, 20,
                            std::min(205, dialogs::TextUnits({relative}, 40, dialogs::kCheckPadding)), 10);
    auto* group = new QButtonGroup(this);
    group->addButton(m_radioAbsolute);
    group->addButton(m_radioRelative);
    Place(new QGroupBox(LoadFrameString(kIdsCommonTheFirstReferencePoint), this), 0, 215, 3, 198, 30);
    Place(new QLabel(QStringLiteral("X: "), this), 0, 222, 17, 12, 8);
    m_editRefX = Place(new QLineEdit(this), IDC_REF_X, 236, 15, 50, 12);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 289, 17, 14, 8);
    Place(new QLabel(QStringLiteral("Y: "), this), 0, 310, 17, 12, 8);
    m_editRefY = Place(new QLineEdit(this), IDC_REF_Y, 324, 15, 50, 12);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 377, 17, 14, 8);
    for (QLineEdit* edit : {m_editRefX, m_editRefY})
        edit->setReadOnly(true);
    m_List = Place(new gxListCtrl(this), IDC_LIST, 7, 38, 406, 194);
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonPreview), LoadFrameString(kIdsCommonOK),
                                       LoadFrameString(kIdsCommonCancel)},
                                      50, dialogs::kButtonPadding);
    m_buttonPreview =
        Place(new QPushButton(LoadFrameString(kIdsCommonPreview), this), IDC_PREVIEW, 7, 239, bw, 14);
    // OK and Cancel side by side under the list's right end.
    AddOkCancel(413 - 2 * bw - 4, 239, bw, 14, 4, true);
    // The starting positions are kept because FitListColumns moves the buttons at every filling.
    // Adding to the current position would push them further right each time.
    for (const int id : {IDOK, IDCANCEL})
        if (QPushButton* button = Button(id))
            m_okCancelX.insert(id, button->x());
    // The clicked signal leaves out setChecked, so checking the right radio at the end of
    // OnInitDialog does not fill the list a second time.
    connect(m_radioAbsolute, &QRadioButton::clicked, this, [this] { OnAbsoluteCoordinate(); });
    connect(m_radioRelative, &QRadioButton::clicked, this, [this] { OnRelativeCoordinate(); });
    connect(m_buttonPreview, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(m_List, &gxListCtrl::CellChanged, this,
            [this](int row, int column) { OnCellEdited(row, column); });
    connect(m_List, &gxListCtrl::CellClicked, this, [this](int row, int) { OnCellClicked(row); });
}

CDispSewingDataDlg::~CDispSewingDataDlg()
{
    // An edit still open when the dialog goes changes nothing.
    m_List->DiscardEdit();
}

void CDispSewingDataDlg::OnInitDialog()
{
    m_buttonPreview->setEnabled(false);
    m_nCurRow = m_nPrevRow = -1;
    const auto& selection = m_pView->m_Selecter.m_aSelection;
    // Only the first selected outline is listed. With nothing selected this is outline 0, and if
    // the document has no such outline ListedPoints gives an empty array.
    m_nOutline = selection.empty() ? WORD{0} : selection.front().m_nOutline;
    // Kept from before any preview writes to the template, so that OnOK and reject can put it
    // back.
    m_savedTemplate = *m_pView->m_DrawTemplate;
    // The work copy is made by the first Preview; until then the list shows the
    // document's outline itself.
    m_List->setShowGrid(true);
    m_List->setColumnCount(8);
    const QString code = SewingListText(kIdsSewingListCode);
    m_List->setHorizontalHeaderLabels({QStringLiteral(" "), LoadFrameString(kIdsCommonXMm),
                                       LoadFrameString(kIdsCommonYMm), code, code, code, code, code});
    for (int c = 0; c < 8; ++c)
        m_List->setColumnWidth(c, kSewingListWidths[size_t(c)]);
    m_List->m_nColumns = 8;
    m_List->m_nEditColumnLimit = kFirstCodeColumn;
    m_strRefX.clear();
    m_strRefY.clear();
    FillList();
    (m_nCoordMode == 0 ? m_radioAbsolute : m_radioRelative)->setChecked(true);
}

// The first four codes get a cell each and the rest share the fifth, so nothing is left out. Six
// codes A to F give A, B, C, D and "E | F".
void CDispSewingDataDlg::FormatCodeColumns(CNeedlePoint point, QString* c1, QString* c2, QString* c3,
                                           QString* c4, QString* c5)
{
    QString* const cells[] = {c1, c2, c3, c4, c5};
    for (QString* cell : cells)
        cell->clear();
    const std::vector<ListedCode> codes = ListCodes(point);
    for (size_t k = 0; k < codes.size(); ++k) {
        const QString text = CodeText(codes[k]);
        if (k < 5)
            *cells[k] = text;
        else
            *c5 += QStringLiteral(" | ") + text;
    }
}

bool CDispSewingDataDlg::ReadBackCodes(CNeedlePoint& point, int row) const
{
    // The codes are listed once, before any is removed. Listing them again after a removal would
    // move the later codes one cell to the left and compare them with the wrong cells.
    const std::vector<ListedCode> codes = ListCodes(point);
    bool removed = false;
    for (size_t k = 0; k < codes.size(); ++k) {
        // The fifth code and all after it stand in the last column, so emptying that cell removes
        // them together. Cells past the last code are not looked at, so blank ones there remove
        // nothing.
        const int column = k < 4 ? kFirstCodeColumn + int(k) : kLastCodeColumn;
        if (m_List->GetItemText(row, column).isEmpty()) {
            RemoveCode(codes[k], point);
            removed = true;
        }
    }
    return removed;
}

void CDispSewingDataDlg::FillList()
{
    // Fills the rows from ListedPoints and resets the edit notes to match, one entry for each
    // point. Whatever was in the cells before is gone afterwards.
    m_List->setRowCount(0);
    const CNeedlePointArray& points = ListedPoints();
    m_edited.assign(points.size(), 0);
    if (points.empty()) {
        m_strRefX.clear();
        m_strRefY.clear();
        UpdateReferenceTexts();
        return;
    }
    const double s = m_dScale;
    // Relative positions count from the first point, which the reference fields show. In absolute
    // mode the fields stay empty.
    if (m_nCoordMode == 1) {
        m_ptRef = ModelToViewPoint(points.front());
        m_strRefX = SewingListMm((m_ptRef.x - kSewingListOrigin) * s);
        m_strRefY = SewingListMm((kSewingListOrigin - m_ptRef.y) * s);
    }
    // Filled while hidden: a shown list would work out and repaint each cell as it
    // comes; hidden, it lays out once when shown again.
    const bool shown = m_List->isVisible();
    m_List->setVisible(false);
    m_List->setRowCount(int(points.size()));
    // The first row is compared with itself, so in relative mode it reads 0.00 for both
    // coordinates.
    CPoint previous = ModelToViewPoint(points.front());
    QString codes[5];
    CColumnMeasure measure(m_List->font());
    // The row numbers' widest is the last one's.
    measure.TakeNumber(0, QString::number(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const CPoint v = ModelToViewPoint(points[i]);
        double x = (v.x - kSewingListOrigin) * s;
        // View y grows downwards while the list counts upwards, hence the swapped subtraction: a
        // view y of 16284 lies 100 units above the origin and shows as 100 times the scale.
        double y = (kSewingListOrigin - v.y) * s;
        if (m_nCoordMode == 1) {
            x = double((v.x - kSewingListOrigin) - (previous.x - kSewingListOrigin)) * s;
            y = double((kSewingListOrigin - v.y) - (kSewingListOrigin - previous.y)) * s;
        }
        // Set in both modes, though only the relative one reads it; it has to follow the
        // computation, or every step would come out as 0.
        previous = v;
        const int row = int(i);
        // The row number is held as a number: it shows as "%d" without a string of its
        // own per row.
        auto* number = new QTableWidgetItem;
        number->setData(Qt::DisplayRole, row + 1);
        m_List->setItem(row, 0, number);
        auto* itemX = new QTableWidgetItem(SewingListMm(x));
        m_List->setItem(row, kColumnX, itemX);
        measure.TakeNumber(kColumnX, itemX->text());
        auto* itemY = new QTableWidgetItem(SewingListMm(y));
        m_List->setItem(row, kColumnY, itemY);
        measure.TakeNumber(kColumnY, itemY->text());
        FormatCodeColumns(points[i], &codes[0], &codes[1], &codes[2], &codes[3], &codes[4]);
        // Empty cells get no item, which saves most of the work when few points carry codes.
        for (int c = 0; c < 5; ++c)
            if (!codes[c].isEmpty()) {
                measure.TakeText(kFirstCodeColumn + c, codes[c]);
                m_List->setItem(row, kFirstCodeColumn + c, new QTableWidgetItem(codes[c]));
            }
    }
    FitListColumns(measure.Widest());
    m_List->setVisible(shown);
    UpdateReferenceTexts();
}

// Gives each column the room it needs and passes any excess on to the list, the buttons and the
// dialog. Every size starts from the usual one, so a filling with shorter texts brings the dialog
// back to its smaller width.
void CDispSewingDataDlg::FitListColumns(const std::array<int, 8>& widestTexts)
{
    // A cell's text stands a margin in from each side, as the list draws it, and the grid
    // line takes the cell's last pixel.
    const int margins =
        2 * (m_List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_List) + 1) +
        (m_List->showGrid() ? 1 : 0);
    int columns = 0;
    for (int c = 0; c < 8; ++c) {
        // The largest of three: the usual width, what the heading asks for, and the longest text
        // with its margins. A column without texts adds no margins.
        const int width =
            std::max({kSewingListWidths[size_t(c)], m_List->horizontalHeader()->sectionSizeHint(c),
                      widestTexts[size_t(c)] > 0 ? widestTexts[size_t(c)] + margins : 0});
        m_List->setColumnWidth(c, width);
        columns += width;
    }
    const int vertical = m_List->verticalHeader()->isHidden() ? 0 : m_List->verticalHeader()->width();
    // The scroll bar's width is counted whether or not it is showing, so it does not take room
    // from the last column when it appears.
    const int needed =
        columns + vertical + 2 * m_List->frameWidth() + m_List->verticalScrollBar()->sizeHint().width();
    // The same rectangle the constructor gives the list, as the size at the end is the dialog's;
    // both places have to change together.
    const QRect usual = dialogs::DialogRect(7, 38, 406, 194);
    // A need of 700 pixels against a usual 650 gives 50, by which list, buttons and dialog all
    // grow. A smaller need gives 0, so nothing shrinks below the usual layout.
    const int grow = std::max(0, needed - usual.width());
    m_List->setGeometry(usual.adjusted(0, 0, grow, 0));
    for (const int id : {IDOK, IDCANCEL})
        if (QPushButton* button = Button(id))
            button->move(m_okCancelX.value(id) + grow, button->y());
    setFixedSize(dialogs::DialogRect(0, 0, 420, 260).size() + QSize(grow, 0));
}

void CDispSewingDataDlg::UpdateReferenceTexts()
{
    m_editRefX->setText(m_strRefX);
    m_editRefY->setText(m_strRefY);
}

void CDispSewingDataDlg::SetCoordMode(int mode)
{
    // Clicking the radio that is already checked must not refill the list, since that would drop
    // what was typed.
    if (mode == m_nCoordMode)
        return;
    m_nCoordMode = mode;
    m_strRefX.clear();
    m_strRefY.clear();
    // The list starts over from the points behind it: those of the last preview or, before one,
    // those of the document.
    FillList();
}

void CDispSewingDataDlg::OnAbsoluteCoordinate()
{
    SetCoordMode(0);
}

void CDispSewingDataDlg::OnRelativeCoordinate()
{
    SetCoordMode(1);
}

// The reference points straight into the template or the document, so a caller that goes on to
// change either must finish reading first. ReadPositions returns copies for this reason.
const CNeedlePointArray& CDispSewingDataDlg::ListedPoints() const
{
    static const CNeedlePointArray kNone;
    if (m_bPreviewed)
        return m_pView->m_DrawTemplate->m_NeedlePoints;
    const CQV518KDoc& doc = m_pView->Document();
    return m_nOutline < doc.m_Outlines.size() ? doc.m_Outlines[m_nOutline]->m_NeedlePoints : kNone;
}

// Gives the position of every row in model units, or nothing when one is out of range, with the
// editor opened on the cell at fault. It changes no point.
std::optional<std::vector<CPoint>> CDispSewingDataDlg::ReadPositions()
{
    const double s = m_dScale;
    const CNeedlePointArray& listed = ListedPoints();
    // The smallest of the three counts, so no index below can pass the end of any of them.
    const int rows = std::min({m_List->rowCount(), int(listed.size()), int(m_edited.size())});
    std::vector<CPoint> out;
    out.reserve(size_t(rows));
    // One coordinate of row i in model units (one view unit is two): read from its
    // text only when the user typed into it, else kept exactly (absolute) or kept at
    // the same step from the point before (relative).
    const auto coordinate = [&](int i, int column, std::uint8_t bit, int base, int before, double previous,
                                int sign) {
        // Reading an untouched cell back would lose precision, because a typed absolute position
        // always lands on an even model unit. In relative mode an edit carries the later rows
        // along: for 100, 140, 200 with the second moved to 160, the third becomes 160 + 60 = 220.
        if (!(m_edited[size_t(i)] & bit))
            return m_nCoordMode == 0 || i == 0 ? double(base) : previous + double(base - before);
        // The text is in millimetres; dividing by the scale gives view units, rounded to a whole
        // one. The scale must not be 0.
        const double d =
            RoundHalfAway(NumericTextToDouble(m_List->GetItemText(i, column), CNumericEdit::s_locale) / s);
        // A typed 100 units gives 2 * (16384 + 100) - 32768 = 200 for x. For y the sign is -1 and
        // the result -200, which undoes the flip made in FillList.
        if (m_nCoordMode == 0)
            return 2.0 * (kSewingListOrigin + sign * d) - 32768.0;
        // The first row has no point before it, so its text counts from its own listed position;
        // the others count from the new position of the row above.
        return (i == 0 ? double(base) : previous) + 2.0 * sign * d;
    };
    double prevX = 0.0;
    double prevY = 0.0;
    for (int i = 0; i < rows; ++i) {
        const CNeedlePoint& base = listed[size_t(i)];
        const CNeedlePoint& before = i > 0 ? listed[size_t(i) - 1] : base;
        const double x = coordinate(i, kColumnX, 1, base.x, before.x, prevX, 1);
        const double y = coordinate(i, kColumnY, 2, base.y, before.y, prevY, -1);
        // An x of 16384 units comes to 32768 and is refused, while 16383 gives 32766 and passes.
        // In relative mode an untouched row can fail too, when an edit above has moved it.
        if (!SewingListInRange(x) || !SewingListInRange(y)) {
            m_List->EditSubLabel(i, SewingListInRange(x) ? kColumnY : kColumnX);
            return std::nullopt;
        }
        // The range test comes before the conversion to int, which is undefined for a double that
        // does not fit.
        out.emplace_back(int(x), int(y));
        prevX = x;
        prevY = y;
    }
    return out;
}

void CDispSewingDataDlg::OnPreview()
{
    // Read before the template is overwritten below, because after an earlier preview the listed
    // points are the template's own.
    const std::optional<std::vector<CPoint>> positions = ReadPositions();
    if (!positions)
        return;
    CQV518KDoc& doc = m_pView->Document();
    if (m_nOutline >= doc.m_Outlines.size())
        return;
    m_pView->m_PreviewOnly = true;
    COutline& work = m_pView->m_DrawTemplate.Edit();
    // Starts from the document's outline each time and replaces only the positions. Emptied code
    // cells are not applied to the preview; OnOK does that.
    work = *doc.m_Outlines[m_nOutline];
    for (size_t i = 0; i < positions->size() && i < work.m_NeedlePoints.size(); ++i) {
        work.m_NeedlePoints[i].x = (*positions)[i].x;
        work.m_NeedlePoints[i].y = (*positions)[i].y;
    }
    // Comes after all positions are in place, since the outline's geometry follows from its
    // points.
    work.UpdateGeometry();
    // The list now stands for the previewed positions.
    m_bPreviewed = true;
    // Without this the next reading would apply the edits again. In relative mode a first row at
    // 100 with a typed 10 units moves to 120, and a second preview would take it to 140.
    std::fill(m_edited.begin(), m_edited.end(), std::uint8_t{0});
    m_pView->Invalidate();
}

void CDispSewingDataDlg::OnOK()
{
    // Must come before the template is put back, as ListedPoints still reads the template after a
    // preview. On a refused position the dialog stays open with nothing changed.
    const std::optional<std::vector<CPoint>> positions = ReadPositions();
    if (!positions)
        return;
    m_pView->m_DrawTemplate = m_savedTemplate;
    m_pView->m_PreviewOnly = false;
    CQV518KDoc& doc = m_pView->Document();
    bool changed = false;
    // One edit, whose step is its last.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    if (m_nOutline < doc.m_Outlines.size()) {
        COutline& outline = doc.m_Outlines.Edit(m_nOutline);
        for (size_t i = 0; i < positions->size() && i < outline.m_NeedlePoints.size(); ++i) {
            // Works on a copy and stores it only when the position differs or a code was removed,
            // so the outline is flagged as edited only for a real change.
            CNeedlePoint point = outline.m_NeedlePoints[i];
            const CPoint at = (*positions)[i];
            if (point.x != at.x || point.y != at.y) {
                point.x = at.x;
                point.y = at.y;
                outline.m_NeedlePoints[i] = point;
                outline.m_StitchesEdited = true;
                changed = true;
            }
            // Checked even when the position is the same, since a point may have lost a code
            // without moving. The copy already holds the new position, so storing it again keeps
            // both changes.
            if (ReadBackCodes(point, int(i))) {
                outline.m_NeedlePoints[i] = point;
                outline.m_StitchesEdited = true;
                changed = true;
            }
        }
    }
    // The marks sit on the document's points and are taken off before the commit, so that they are
    // not part of what it records.
    ClearMarks();
    // Nothing edited leaves the design as it was: no snapshot, not modified.
    if (changed)
        doc.m_Outlines.Edit(m_nOutline).UpdateGeometry();
    EndOk();
    if (changed)
        m_pView->m_DataEditor.Commit();
    edit.Commit();
}

// Undoes the preview by putting the saved template back. The document's positions and codes were
// not touched before OK, so only the row marks need clearing there.
void CDispSewingDataDlg::reject()
{
    m_pView->m_DrawTemplate = m_savedTemplate;
    m_pView->m_PreviewOnly = false;
    ClearMarks();
    CDialog::reject();
}

void CDispSewingDataDlg::SetMark(int row, int value)
{
    // A row of -1, the value before any click, and an outline that does not exist are passed over,
    // so callers need no checks of their own. The mark goes through SelectionFlags and not through
    // Edit, which OnOK uses for real changes.
    CQV518KDoc& doc = m_pView->Document();
    if (row < 0 || m_nOutline >= doc.m_Outlines.size())
        return;
    CNeedlePointArray& points = doc.m_Outlines.SelectionFlags(m_nOutline).m_NeedlePoints;
    if (size_t(row) < points.size())
        points[size_t(row)].m_Selected = value;
}

void CDispSewingDataDlg::ClearMarks()
{
    // OnCellClicked keeps at most these two rows in play, so both are cleared; when they are the
    // same row the second call does nothing new.
    SetMark(m_nCurRow, 0);
    SetMark(m_nPrevRow, 0);
}

void CDispSewingDataDlg::OnCellEdited(int row, int column)
{
    // Bit 1 notes a typed x and bit 2 a typed y, the same bits ReadPositions tests. An emptied
    // code cell needs no note, because ReadBackCodes looks at the cell itself.
    if (row >= 0 && size_t(row) < m_edited.size() && (column == kColumnX || column == kColumnY))
        m_edited[size_t(row)] |= column == kColumnX ? 1 : 2;
    m_nPrevRow = m_nCurRow;
    m_nCurRow = row;
    m_buttonPreview->setEnabled(true);
}

void CDispSewingDataDlg::OnCellClicked(int row)
{
    m_nPrevRow = m_nCurRow;
    m_nCurRow = row;
    // The new row is marked first and the old one cleared only if it is another. A second click on
    // the same row would otherwise take its own mark away.
    SetMark(m_nCurRow, 1);
    if (m_nPrevRow != m_nCurRow)
        SetMark(m_nPrevRow, 0);
    m_pView->Invalidate();
}

void RegisterSewingListTexts()
{
    // Asks for a text only to have the tables registered; what it returns is not used.
    SewingListText(0);
}
