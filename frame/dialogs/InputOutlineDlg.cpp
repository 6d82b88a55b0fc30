/*
 * Builds an outline, or manual stitches and feeds, from coordinates typed into a list, or edits
 * the points of an existing outline. Rows are read by RowPoint, turned from millimetres into view
 * units and, for new input, passed to the view's rubber band as if they had been drawn. OnPreview
 * leaves the result in the view's m_DrawTemplate, from which OnConfirm and OnOK take it into the
 * document. In edit mode that template is a working copy of the outline, and the template saved at
 * the start is put back when the dialog ends. m_pView must be set before the dialog is shown.
 */
#include "frame/dialogs/InputOutlineDlg.h"

#include "controls/ListCtrl.h"
#include "controls/NumericEdit.h"
#include "controls/NumericLocale.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/RelativeOffset.h"
#include "model/DesignLimits.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <mutex>

using dialogs::Place;

namespace {

// The view coordinate that stands for 0 mm on both axes. Typed Y grows upwards while view Y grows
// downwards, so X is added to it and Y subtracted: at a scale of 0.1, X 5 and Y 5 give (16434,
// 16334).
constexpr int kOutlineInputOrigin = 16384;
// A filled row of an edited outline that has no point to move.
constexpr UINT kIdsNoEditablePoint = 41870;
constexpr UINT kIdsCannotSetPoint = 41534;
constexpr UINT kIdsClearQuestion = 41676;

// Two runs of ids must stay consecutive and in this order. 41642 to 41649 fill the type combo,
// whose index is the outline type, and 41530 to 41533 fill items 1 to 4 of the reference list,
// which OnReferenceChange tells apart by number.
const StringResource kInputOutlineEnglish[] = {
    {41527, "Outline Type"},
    {41528, "Manual Stitch"},
    {41529, "Manual Feed"},
    {41530, "Sewing Area Center"},
    {41531, "Sewing Start Point"},
    {41532, "Machine Original Point"},
    {41533, "Previous Outline's End Point"},
    {kIdsCannotSetPoint, "Can not set the point which you selected."},
    {41541, "Long Radius(mm)"},
    {41542, "Short Radius(mm)"},
    {41543, "Radius(mm)"},
    {41544, "Angle"},
    {41545, "Length(mm)"},
    {41642, "Straight line"},
    {41643, "Spline"},
    {41644, "Arc"},
    {41645, "Rectangle"},
    {41646, "Polygon"},
    {41647, "Circle"},
    {41648, "Center circle"},
    {41649, "Ellipse"},
    {41448, "Please input the center point's coordinate and the radius length. "},
    {41449,
     "Please input the ellipse's center point coordinate and the long radius length (mm), short radius "
     "length (mm) and rotate angle."},
    {kIdsClearQuestion,
     "If you change the input type, the data you have inputted will be cleared, do you want to continue?"},
    {kIdsNoEditablePoint, "Row %1 has no point of the outline to move: the outline has %2 points that can be "
                          "edited."},
};

QString OutlineInputText(UINT id)
{
    static std::once_flag once;
    // The texts are registered on the first request, before LoadString looks one up.
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kInputOutlineEnglish);
    });
    return LoadString(id);
}

// Rows the list offers for each outline type (index + 1; 0 for manual input).
int RowsOfType(int type)
{
    // The counts match what BuildPointOutline asks for: two points for a rectangle and three for a
    // circle. A centre circle and an ellipse are described by the cells of a single row. Manual
    // input has type -1 and falls to the default of 100 rows.
    switch (type) {
    case CInputOutlineDlg::kTypeRectangle:
        return 2;
    case CInputOutlineDlg::kTypeCircle:
        return 3;
    case CInputOutlineDlg::kTypeCenterCircle:
    case CInputOutlineDlg::kTypeEllipse:
        return 1;
    default:
        return 100;
    }
}

// The drawing input's tool of each type (the rubber band's tool numbers).
int ToolOfType(int type)
{
    // Indexed by outline type; the tool numbers run in another order, so type 1 gives tool 3 and
    // type 2 gives tool 2. A type outside 0 to 7 gives tool 1, which OnOutlineTypeChange replaces
    // for manual input.
    static constexpr int kTools[] = {1, 3, 2, 5, 4, 7, 6, 8};
    return type >= 0 && type < 8 ? kTools[type] : 1;
}

double Typed(const QString& text)
{
    return NumericTextToDouble(text, CNumericEdit::s_locale);
}

int Rounded(double v)
{
    // Rounding comes first because truncation alone would turn a quotient such as 49.9999, left by
    // a division by the scale, into 49 instead of 50.
    return TruncToInt(RoundHalfAway(v));
}

// "%.3f" for zero and negative values, "+%.3f" for positive ones, in the locale's
// characters.
QString EditText(double value)
{
    return LocalizeNumberText(QString::asprintf(value > 0.0 ? "+%.3f" : "%.3f", value),
                              CNumericEdit::s_locale);
}

// Unlike EditText this writes two decimals and gives zero a plus sign, "+0.00". OnReferenceChange
// has the text parsed again by ReadReference, so the reference point in use is the one the field
// shows.
QString ReferenceText(double value)
{
    return LocalizeNumberText(QString::asprintf(value < 0.0 ? "%.2f" : "+%.2f", value),
                              CNumericEdit::s_locale);
}

} // namespace

CInputOutlineDlg::CInputOutlineDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsInputOutlineInputOutlineStitchFeed));
    // The columns as wide as the language's texts need: the radios side by side in the
    // type group, the coordinate radios right of it, the reference list as wide as its
    // items; the dialog grows with them.
    const QString open = LoadFrameString(kIdsInputOutlineOpenOutline);
    const QString close = LoadFrameString(kIdsInputOutlineCloseOutline);
    const QString absolute = LoadFrameString(kIdsCommonAbsoluteCoordinate);
    const QString relative = LoadFrameString(kIdsCommonRelativeCoordinateFromThePreviou);
    // The least widths fit together: radios of 65 give a type group of max(150, 146, 150) = 150
    // units, the coordinate radios then start at 165, and 165 + 160 + 5 is exactly the minimum
    // dialog width of 330. A longer text in any of these columns moves what stands right of it.
    const int rw = dialogs::TextUnits({open, close}, 65, dialogs::kCheckPadding);
    int typeWidth = 136;
    // The width reached so far goes back in on each pass, so the combo ends up wide enough for the
    // longest of the eight names.
    for (UINT id = 41642; id <= 41649; ++id)
        typeWidth = dialogs::TextUnits({OutlineInputText(id)}, typeWidth, dialogs::kComboPadding);
    const int gw = std::max({150, 2 * rw + 16, typeWidth + 14});
    const int x2 = 7 + gw + 8;
    const int cw = dialogs::TextUnits({absolute, relative}, 160, dialogs::kCheckPadding);
    int referenceWidth = 120;
    for (UINT id = 41530; id <= 41533; ++id)
        referenceWidth = dialogs::TextUnits({OutlineInputText(id)}, referenceWidth, dialogs::kComboPadding);
    const int mm = dialogs::TextUnits({LoadFrameString(kIdsCommonMm)}, 14);
    const int width = std::max({330, x2 + cw + 5, 14 + referenceWidth + 6 + 2 * (71 + mm + 5) + 9});
    setFixedSize(dialogs::DialogRect(0, 0, width, 290).size());
    m_groupType = Place(new QGroupBox(this), IDC_TYPE_GROUP, 7, 3, gw, 50);
    m_cmbOutlineType = Place(new QComboBox(this), IDC_TYPE, 14, 15, gw - 14, 14);
    m_radioOpen = Place(new QRadioButton(open, this), IDC_OPEN, 14, 36, rw, 10);
    m_radioClose = Place(new QRadioButton(close, this), IDC_CLOSE, 14 + rw + 2, 36, rw, 10);
    auto* closeGroup = new QButtonGroup(this);
    closeGroup->addButton(m_radioOpen);
    closeGroup->addButton(m_radioClose);
    m_radioAbsolute = Place(new QRadioButton(absolute, this), IDC_ABSOLUTE, x2, 8, cw, 10);
    m_radioRelative = Place(new QRadioButton(relative, this), IDC_RELATIVE, x2, 21, cw, 10);
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(m_radioAbsolute);
    modeGroup->addButton(m_radioRelative);
    Place(new QGroupBox(LoadFrameString(kIdsCommonTheFirstReferencePoint), this), 0, 7, 56, width - 14, 32);
    m_cmbReference = Place(new QComboBox(this), IDC_REFERENCE, 14, 68, referenceWidth, 14);
    const int xx = 14 + referenceWidth + 6;
    Place(new QLabel(QStringLiteral("X: "), this), 0, xx, 71, 12, 8);
    m_editRefX = Place(new CNumericEdit(this), IDC_REF_X, xx + 13, 69, 55, 12);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, xx + 71, 71, mm, 8);
    const int yx = xx + 71 + mm + 5;
    Place(new QLabel(QStringLiteral("Y: "), this), 0, yx, 71, 12, 8);
    m_editRefY = Place(new CNumericEdit(this), IDC_REF_Y, yx + 13, 69, 55, 12);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, yx + 71, 71, mm, 8);
    for (CNumericEdit* edit : {m_editRefX, m_editRefY}) {
        edit->m_bAllowMinus = TRUE;
        edit->SetDecimals(3);
    }
    m_listPoints = Place(new gxListCtrl(this), IDC_LIST, 7, 92, width - 14, 150);
    const int bw =
        dialogs::TextUnits({LoadFrameString(kIdsCommonPreview), LoadFrameString(kIdsInputOutlineConfirm),
                            LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel)},
                           50, dialogs::kButtonPadding);
    // Room for two columns of buttons at the right edge, 7 units apart. With buttons of 50 in a
    // width of 330, Preview and Confirm start at 213 and OK and Cancel at 270; the info field
    // takes what is left of them.
    const int bx = width - 10 - 2 * bw - 7;
    m_editInfo = Place(new QPlainTextEdit(this), IDC_INFO, 7, 246, bx - 13, 36);
    m_editInfo->setReadOnly(true);
    auto* preview =
        Place(new QPushButton(LoadFrameString(kIdsCommonPreview), this), IDC_PREVIEW, bx, 248, bw, 14);
    m_buttonConfirm =
        Place(new QPushButton(LoadFrameString(kIdsInputOutlineConfirm), this), IDC_CONFIRM, bx, 266, bw, 14);
    AddOkCancel(width - 10 - bw, 248, bw, 14, 4);

    // Both combos report through activated, which setting an index in code does not send. The
    // methods that set an index therefore call the matching handler themselves where its effect is
    // wanted.
    connect(m_cmbOutlineType, &QComboBox::activated, this, [this] { OnOutlineTypeChange(); });
    connect(m_cmbReference, &QComboBox::activated, this, [this] { OnReferenceChange(); });
    connect(m_editRefX, &QLineEdit::editingFinished, this, [this] { ReadReference(); });
    connect(m_editRefY, &QLineEdit::editingFinished, this, [this] { ReadReference(); });
    connect(m_radioOpen, &QRadioButton::clicked, this, [this] { m_nCloseMode = 0; });
    connect(m_radioClose, &QRadioButton::clicked, this, [this] { m_nCloseMode = 1; });
    connect(m_radioAbsolute, &QRadioButton::clicked, this, [this] { OnAbsolute(); });
    connect(m_radioRelative, &QRadioButton::clicked, this, [this] { OnRelative(); });
    connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(m_buttonConfirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(m_listPoints, &gxListCtrl::CellClicked, this, [this](int, int) {
        // In edit mode a click on a row repaints the view; during new input it has no effect
        // there.
        if (m_bEditExisting)
            m_pView->Invalidate();
    });
}

CInputOutlineDlg::~CInputOutlineDlg()
{
    // An edit still open when the dialog goes changes nothing.
    m_listPoints->DiscardEdit();
}

bool CInputOutlineDlg::IsManualInput() const
{
    // This asks what the view's input was, not what the dialog is doing. In edit mode it can still
    // be true, which is why OnInitDialog tests m_bEditExisting as well.
    const BYTE kind = m_pView->m_ToolState.m_InputKind;
    return kind == CToolState::kInputStitches || kind == CToolState::kInputFeeds;
}

QString CInputOutlineDlg::Cell(int row, int column) const
{
    // The angle and length columns exist only for new relative input. Reading a column that is not
    // there gives an empty text, so callers can treat it like a cell left blank.
    return column < m_listPoints->columnCount() ? m_listPoints->GetItemText(row, column) : QString();
}

void CInputOutlineDlg::OnInitDialog()
{
    // Taken before anything is changed. Edit mode overwrites the template with the outline, and
    // both OnOK and reject put this copy back.
    m_savedTemplate = *m_pView->m_DrawTemplate;
    const auto& selection = m_pView->m_Selecter.m_aSelection;
    m_nOutline = selection.empty() ? WORD{0} : selection.front().m_nOutline;
    m_strInfo.clear();
    m_listPoints->setShowGrid(true);
    m_listPoints->m_bAllowMinus = TRUE;
    m_listPoints->m_nColumns = 0;
    const BYTE kind = m_pView->m_ToolState.m_InputKind;
    if (!m_bEditExisting && IsManualInput()) {
        m_groupType->setTitle(OutlineInputText(kind == CToolState::kInputStitches ? 41528 : 41529));
        m_cmbOutlineType->setEnabled(false);
        m_radioOpen->setEnabled(false);
        m_radioClose->setEnabled(false);
        // A type of -1 stands for stitches or feeds without an outline shape. The build, the
        // column set-up and the commit test for a negative type.
        m_nOutlineType = -1;
    } else {
        // Edit mode takes the type from the outline, whatever the drawing input was.
        for (UINT id = 41642; id <= 41649; ++id)
            m_cmbOutlineType->addItem(OutlineInputText(id));
        m_groupType->setTitle(OutlineInputText(41527));
        m_cmbOutlineType->setEnabled(true);
        m_radioOpen->setEnabled(true);
        m_radioClose->setEnabled(true);
        // The type starts from the shape last set in the view's tool state; a value outside the
        // eight types falls back to the first.
        const int shape = m_pView->m_ToolState.m_ShapeKind - CToolState::kShapeStraightLine;
        m_nOutlineType = shape >= 0 && shape < 8 ? shape : 0;
    }
    m_cmbOutlineType->setCurrentIndex(m_nOutlineType);
    // Edit mode skips this because LoadOutlineForEdit makes the same call once the outline's own
    // type is known.
    if (!m_bEditExisting)
        OnOutlineTypeChange();
    m_cmbReference->addItem(QStringLiteral("    "));
    for (UINT id = 41530; id <= 41533; ++id)
        m_cmbReference->addItem(OutlineInputText(id));
    m_cmbReference->setCurrentIndex(0);
    m_nReferenceIndex = 0;
    m_editRefX->setEnabled(true);
    m_editRefY->setEnabled(true);
    m_ptReference = m_ptRunning = CPoint(0, 0);
    OnAbsolute();
    if (m_bEditExisting)
        LoadOutlineForEdit();
    UpdateRadios();
    m_editInfo->setPlainText(m_strInfo);
    m_cmbOutlineType->setFocus();
}

// Copies the modes and the info text from the members to the controls. It also undoes a click:
// when a change of mode is declined, the members still hold the old mode and the radios go back to
// it.
void CInputOutlineDlg::UpdateRadios()
{
    m_radioAbsolute->setChecked(m_nCoordinateMode == 0);
    m_radioRelative->setChecked(m_nCoordinateMode == 1);
    m_radioOpen->setChecked(m_nCloseMode == 0);
    m_radioClose->setChecked(m_nCloseMode == 1);
    m_editInfo->setPlainText(m_strInfo);
}

void CInputOutlineDlg::EnableReference(bool enable)
{
    m_cmbReference->setEnabled(enable);
    m_editRefX->setEnabled(enable);
    m_editRefY->setEnabled(enable);
}

void CInputOutlineDlg::AddColumn(const QString& header, int width)
{
    const int column = m_listPoints->columnCount();
    m_listPoints->insertColumn(column);
    m_listPoints->setHorizontalHeaderItem(column, new QTableWidgetItem(header));
    // Widths follow the screen's horizontal resolution.
    m_listPoints->setColumnWidth(column, logicalDpiX() * width / 96);
    // The list's own column count has to follow each change; ClearList resets it together with the
    // columns.
    m_listPoints->m_nColumns = m_listPoints->columnCount();
}

void CInputOutlineDlg::SetupPointColumns()
{
    AddColumn(LoadFrameString(kIdsCommonXMm), 100);
    AddColumn(LoadFrameString(kIdsCommonYMm), 100);
    // Edit mode has X and Y alone even for relative coordinates, so its rows cannot be given by
    // angle and length.
    if (m_nCoordinateMode == 1 && !m_bEditExisting) {
        AddColumn(OutlineInputText(41544), 80);
        AddColumn(OutlineInputText(41545), 80);
    }
}

void CInputOutlineDlg::ClearList(bool noRows)
{
    const int rows = m_listPoints->rowCount();
    // Setting the row count to 0 drops the cell contents. With noRows false the same number of
    // blank rows comes back, but the columns go in both cases and the caller has to add them
    // again.
    m_listPoints->setRowCount(0);
    if (!noRows)
        m_listPoints->setRowCount(rows);
    m_listPoints->setColumnCount(0);
    m_listPoints->m_nColumns = 0;
}

// Sets up the dialog for the type selected in the combo: the columns and rows of the list, the
// rubber band's tool, the view's shape kind and the radios that make sense for it. It clears the
// list, so rows have to be filled after it, and it changes enabled states that edit mode must then
// correct through ApplyEditModeEnables.
void CInputOutlineDlg::OnOutlineTypeChange()
{
    m_nOutlineType = m_cmbOutlineType->currentIndex();
    ClearList(true);
    CToolState& state = m_pView->m_ToolState;
    int tool = ToolOfType(m_nOutlineType);
    m_strInfo.clear();
    switch (m_nOutlineType) {
    case kTypeCenterCircle:
        AddColumn(LoadFrameString(kIdsCommonXMm), 80);
        AddColumn(LoadFrameString(kIdsCommonYMm), 80);
        AddColumn(OutlineInputText(41543), 80);
        m_strInfo = OutlineInputText(41448);
        break;
    case kTypeEllipse:
        AddColumn(LoadFrameString(kIdsCommonXMm), 50);
        AddColumn(LoadFrameString(kIdsCommonYMm), 50);
        AddColumn(OutlineInputText(41541), 60);
        AddColumn(OutlineInputText(41542), 60);
        AddColumn(OutlineInputText(41544), 80);
        m_strInfo = OutlineInputText(41449);
        break;
    default:
        SetupPointColumns();
        break;
    }
    m_listPoints->setRowCount(RowsOfType(m_nOutlineType));
    // A negative type is stored as the straight line, since adding -1 would fall below the first
    // shape kind.
    state.m_ShapeKind =
        static_cast<BYTE>(CToolState::kShapeStraightLine + (m_nOutlineType < 0 ? 0 : m_nOutlineType));
    // For manual input the tool follows the input kind: 9 for stitches, 10 for feeds.
    if (m_nOutlineType < 0 && IsManualInput())
        tool = state.m_InputKind == CToolState::kInputStitches ? 9 : 10;
    m_pView->DrawOnClient(
        [&](CDC& dc) { m_pView->m_Rubberband.SetTool(&dc, CQV518KView::kRubberbandColor, tool); });
    // These two types are given by an absolute centre, so relative mode is switched off and cannot
    // be chosen for them.
    if (m_nOutlineType == kTypeCenterCircle || m_nOutlineType == kTypeEllipse) {
        m_nCoordinateMode = 0;
        m_radioRelative->setEnabled(false);
    } else {
        m_radioRelative->setEnabled(true);
        EnableReference(m_nCoordinateMode == 1);
    }
    // Only the first three types, straight line to arc, may be open or closed. Types from the
    // rectangle on are set to closed, while -1 keeps m_nCloseMode, which matters when an open
    // outline is loaded for editing.
    if (m_nOutlineType >= kTypeStraightLine && m_nOutlineType <= kTypeArc) {
        m_radioOpen->setEnabled(true);
        m_radioClose->setEnabled(true);
    } else {
        m_radioOpen->setEnabled(false);
        m_radioClose->setEnabled(false);
        if (m_nOutlineType >= kTypeRectangle)
            m_nCloseMode = 1;
    }
    UpdateRadios();
}

void CInputOutlineDlg::ReadReference()
{
    const double s = m_dScale;
    // The quotient is rounded to whole view units before the origin is applied, and Y is
    // subtracted because its direction is reversed. The scale must not be zero.
    m_ptReference = CPoint(TruncToInt(Rounded(Typed(m_editRefX->text()) / s) + double(kOutlineInputOrigin)),
                           TruncToInt(double(kOutlineInputOrigin) - Rounded(Typed(m_editRefY->text()) / s)));
}

void CInputOutlineDlg::OnReferenceChange()
{
    m_nReferenceIndex = m_cmbReference->currentIndex();
    // The blank first item means a typed reference point: both fields are opened and emptied,
    // which discards what they held.
    if (m_nReferenceIndex <= 0) {
        m_editRefX->setEnabled(true);
        m_editRefY->setEnabled(true);
        m_editRefX->clear();
        m_editRefY->clear();
        ReadReference();
        return;
    }
    CQV518KDoc& doc = m_pView->Document();
    const CMachineSelecter& machine = doc.m_MachineSelecter;
    // Stays empty when the chosen item has no point to offer. The sewing area centre and the
    // machine's original point need a machine, and the previous end point needs at least one
    // outline; the start point falls back to the origin in an empty design.
    std::optional<CPoint> point;
    switch (m_nReferenceIndex) {
    case 1:
        if (machine.GetMachineIndex() != 0) {
            const CRect r = machine.GetSewingRect();
            point = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        break;
    case 2:
        point = doc.HasOutlines() ? doc.m_StartPoint : CPoint(kOutlineInputOrigin, kOutlineInputOrigin);
        break;
    case 3:
        if (machine.GetMachineIndex() != 0) {
            const CHoop hoop = machine.GetHoop();
            point = CPoint(hoop.m_HomeX, hoop.m_HomeY);
        }
        break;
    case 4:
        if (doc.HasOutlines()) {
            CPoint end;
            doc.m_Outlines.back()->GetSewingEndPoint(&end);
            point = end;
        }
        break;
    default:
        break;
    }
    // The list goes back to the blank item and the reference to the origin, so the dialog does not
    // keep an item that has no point behind it.
    if (!point) {
        AfxMessageBox(OutlineInputText(kIdsCannotSetPoint), MB_OK);
        m_cmbReference->setCurrentIndex(0);
        m_nReferenceIndex = 0;
        m_editRefX->setEnabled(true);
        m_editRefY->setEnabled(true);
        m_editRefX->clear();
        m_editRefY->clear();
        m_ptReference = CPoint(kOutlineInputOrigin, kOutlineInputOrigin);
        return;
    }
    // A point taken from the document is shown but cannot be typed over; only the blank item opens
    // the fields again.
    m_editRefX->setEnabled(false);
    m_editRefY->setEnabled(false);
    m_editRefX->setText(ReferenceText((point->x - kOutlineInputOrigin) * m_dScale));
    m_editRefY->setText(ReferenceText((kOutlineInputOrigin - point->y) * m_dScale));
    ReadReference();
}

// Switches between absolute and relative coordinates. New input gets a list with other columns and
// the same number of blank rows. Edit mode reads the outline from the document again, so changes
// typed so far are lost; that is why the question comes first whenever a cell holds text.
void CInputOutlineDlg::OnCoordinateMode(int mode)
{
    bool asked = false;
    for (int r = 0; r < m_listPoints->rowCount() && !asked; ++r) {
        for (int c = 0; c < m_listPoints->columnCount(); ++c) {
            if (!m_listPoints->GetItemText(r, c).isEmpty()) {
                asked = true;
                break;
            }
        }
    }
    if (asked && AfxMessageBox(OutlineInputText(kIdsClearQuestion), MB_OKCANCEL) != IDOK) {
        // The clicked radio already shows the new mode, so it is set back from the unchanged
        // member.
        UpdateRadios();
        return;
    }
    if (!m_bEditExisting) {
        if (mode != m_nCoordinateMode) {
            m_nCoordinateMode = mode;
            const int rows = m_listPoints->rowCount();
            // The two modes differ in their columns, so the list is rebuilt rather than emptied,
            // and the row count was read before that.
            ClearList(true);
            SetupPointColumns();
            m_listPoints->setRowCount(rows);
        }
        if (mode == 0) {
            EnableReference(false);
        } else {
            EnableReference(true);
            // Fixes the reference point at once from the item selected in the list, so that
            // relative rows have a start.
            OnReferenceChange();
        }
    } else if (mode == 0) {
        m_editRefX->clear();
        m_editRefY->clear();
        if (mode != m_nCoordinateMode) {
            // The mode has to be set before the reload, because OnOutlineTypeChange and the
            // reading of the rows depend on it.
            m_nCoordinateMode = 0;
            ReloadAbsolute();
        }
    } else {
        EnableReference(false);
        m_nCoordinateMode = 1;
        ReloadRelative();
    }
    UpdateRadios();
}

bool CInputOutlineDlg::IsRowFilled(int row) const
{
    const bool x = !Cell(row, 0).isEmpty();
    const bool y = !Cell(row, 1).isEmpty();
    if (m_nCoordinateMode == 0)
        return x && y;
    const bool angle = !Cell(row, 2).isEmpty();
    const bool length = !Cell(row, 3).isEmpty();
    // Relative rows accept four pairs: X and Y, or an angle together with X, Y or a length. An
    // angle or a length alone does not fill a row, and such a row is skipped like a blank one.
    return (x && y) || (angle && (x || y || length));
}

// Relative rows add up in m_ptRunning, so this must be called once for each filled row, from top
// to bottom, with first true for the first one. From a reference of (16384, 16384) at a scale of
// 0.1, the rows X 1, Y 0 and X 0, Y 2 give (16394, 16384) and (16394, 16364).
CPoint CInputOutlineDlg::RowPoint(int row, bool first)
{
    const double s = m_dScale;
    const QString x = Cell(row, 0);
    const QString y = Cell(row, 1);
    if (m_nCoordinateMode == 0)
        return CPoint(TruncToInt(Rounded(Typed(x) / s) + double(kOutlineInputOrigin)),
                      TruncToInt(double(kOutlineInputOrigin) - Rounded(Typed(y) / s)));
    const QString angle = Cell(row, 2);
    const QString length = Cell(row, 3);
    // The first complete pair decides; a direction that disagrees with its distance
    // gives the distance's axis alone.
    RelativeOffset offset;
    // The order of the tests is the order of precedence: with X, Y and an angle typed, the angle
    // is ignored, and a length counts only when neither X nor Y is there.
    if (!x.isEmpty() && !y.isEmpty())
        offset = {Rounded(Typed(x) / s), -Rounded(Typed(y) / s), true};
    else if (!x.isEmpty() && !angle.isEmpty())
        offset = OffsetFromXAndAngle(Typed(x), Typed(angle), s);
    else if (!y.isEmpty() && !angle.isEmpty())
        offset = OffsetFromYAndAngle(Typed(y), Typed(angle), s);
    else if (!length.isEmpty() && !angle.isEmpty())
        offset = OffsetFromLengthAndAngle(Typed(length), Typed(angle), s);
    if (first)
        m_ptRunning = m_ptReference;
    // The sum is formed in double, so that a large offset cannot overflow an int before TruncToInt
    // converts it.
    m_ptRunning =
        CPoint(TruncToInt(double(m_ptRunning.x) + offset.dx), TruncToInt(double(m_ptRunning.y) + offset.dy));
    return m_ptRunning;
}

bool CInputOutlineDlg::CheckEditRows()
{
    // Circle and ellipse rows do not go through m_arrVertexIndices, which stays empty for them.
    // Without this exit their only row would be refused.
    if (!m_bEditExisting || m_nOutlineType == kTypeCenterCircle || m_nOutlineType == kTypeEllipse)
        return true;
    // Editing moves existing points and cannot add any. With four editable points, text in the
    // sixth row brings the message for row 6, opens that row for typing and makes OnPreview return
    // false.
    for (int row = int(m_arrVertexIndices.size()); row < m_listPoints->rowCount(); ++row) {
        if (!IsRowFilled(row))
            continue;
        AfxMessageBox(OutlineInputText(kIdsNoEditablePoint).arg(row + 1).arg(m_arrVertexIndices.size()),
                      MB_OK | MB_ICONEXCLAMATION);
        m_listPoints->EditSubLabel(row, 0);
        return false;
    }
    return true;
}

// Applies the typed rows to the view's template and repaints. A false result means a refusal, on
// which OnConfirm and OnOK stop with the dialog open; too little input is not a refusal and
// returns true.
bool CInputOutlineDlg::OnPreview()
{
    // Refused before anything is applied.
    if (!CheckEditRows())
        return false;
    m_pView->m_PreviewOnly = true;
    // The reference fields are read again because the relative rows are measured from
    // m_ptReference.
    if (m_nCoordinateMode == 1)
        ReadReference();
    // A build whose stitches would pass what the design may hold is refused (told once):
    // Confirm and OK then add nothing and the rows stay.
    bool built = true;
    if (m_bEditExisting) {
        if (m_nOutlineType == kTypeCenterCircle)
            built = BuildCenterCircle();
        else if (m_nOutlineType == kTypeEllipse)
            built = BuildEllipse();
        else
            built = BuildPointOutline();
    } else {
        // Feedback drawn for earlier input is erased before the rows are fed in, so the rubber
        // band does not continue from old points.
        m_pView->DrawOnClient(
            [&](CDC& dc) { m_pView->m_Rubberband.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
        if (m_nOutlineType == kTypeCenterCircle) {
            if (Cell(0, 0).isEmpty() || Cell(0, 1).isEmpty() || Cell(0, 2).isEmpty())
                return true;
            built = BuildCenterCircle();
        } else if (m_nOutlineType == kTypeEllipse) {
            if (Cell(0, 0).isEmpty() || Cell(0, 1).isEmpty() || Cell(0, 2).isEmpty() || Cell(0, 3).isEmpty())
                return true;
            built = BuildEllipse();
        } else {
            built = BuildPointOutline();
        }
    }
    m_pView->Invalidate();
    return built;
}

// Empties the template's points and sets it to an open outline, leaving its colour and its other
// properties alone. After this AddPreviewToDocument finds too few points and adds nothing, which
// is how an incomplete or already added outline is kept out of the design.
void CInputOutlineDlg::ResetTemplatePoints()
{
    COutline& t = m_pView->m_DrawTemplate.Edit();
    t.m_DataType = COutline::kDataOutline;
    t.m_Kind = COutline::kKindOpen;
    t.m_PunchPoints.clear();
    t.m_NeedlePoints.clear();
}

bool CInputOutlineDlg::BuildPointOutline()
{
    COutline& preview = m_pView->m_DrawTemplate.Edit();
    CRubberband& band = m_pView->m_Rubberband;
    if (m_bEditExisting) {
        bool first = true;
        for (int row = 0; row < m_listPoints->rowCount(); ++row) {
            if (!IsRowFilled(row))
                continue;
            // The first filled row starts the running sum, whichever row that is; blank rows are
            // skipped and leave their points where they are.
            const CPoint p = RowPoint(row, first);
            first = false;
            // Rows beyond the editable points were refused before.
            if (size_t(row) < m_arrVertexIndices.size())
                preview.MovePunchPointTo(p.x, p.y, int(m_arrVertexIndices[size_t(row)]));
        }
        return true;
    }
    int filled = 0;
    for (int row = 0; row < m_listPoints->rowCount(); ++row) {
        if (!IsRowFilled(row))
            continue;
        const CPoint p = RowPoint(row, filled == 0);
        ++filled;
        // Each row goes in like a point drawn by hand, so the rubber band decides with its own
        // rules whether the shape is complete.
        m_pView->DrawOnClient(
            [&](CDC& dc) { band.AddPoint(&dc, CQV518KView::kRubberbandColor, p.x, p.y, false, false); });
    }
    if (filled == 0)
        return true;
    // Comes after the test for filled rows, so a blank list leaves the template as it was, and
    // before the commit, which fills it again.
    ResetTemplatePoints();
    if (m_nOutlineType < 0) {
        // Stitches and feeds need at least two points; with fewer the feedback is erased and the
        // template stays empty.
        if (filled > 1 && band.IsStitchInputComplete()) {
            CNeedlePointArray points;
            m_pView->DrawOnClient(
                [&](CDC& dc) { band.TakeNeedlePoints(&dc, CQV518KView::kRubberbandColor, points); });
            m_pView->CommitStitchPoints(points);
        } else {
            m_pView->DrawOnClient([&](CDC& dc) { band.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
        }
        return true;
    }
    m_pView->m_OpenOutline = m_nCloseMode == 0;
    bool complete = false;
    // Each type needs its number of rows as well as the rubber band's consent: exactly 2 for a
    // rectangle, at least 3 for a polygon, exactly 3 for a circle and at least 2 for the remaining
    // types. A circle is closed whatever the radios say.
    switch (m_nOutlineType) {
    case kTypeRectangle:
        complete = filled == 2 && band.IsShapeClosed();
        break;
    case kTypePolygon:
        complete = filled >= 3 && band.IsShapeInputComplete(m_pView->m_OpenOutline);
        break;
    case kTypeCircle:
        m_pView->m_OpenOutline = false;
        complete = filled == 3 && band.IsShapeClosed();
        break;
    default:
        complete = filled >= 2 && band.IsShapeInputComplete(m_pView->m_OpenOutline);
        break;
    }
    if (complete) {
        CPunchPointArray points;
        m_pView->DrawOnClient([&](CDC& dc) {
            band.TakePunchPoints(&dc, CQV518KView::kRubberbandColor, m_pView->m_OpenOutline, points);
        });
        // The commit's answer is passed on, so that a refused shape keeps the dialog open with its
        // rows.
        return m_pView->CommitShapePoints(points);
    }
    m_pView->DrawOnClient([&](CDC& dc) { band.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
    return true;
}

// Builds the circle from its centre and a second point placed to the right at the distance of the
// radius. Centre 0, 0 and radius 5 at a scale of 0.1 give (16384, 16384) and (16434, 16384).
bool CInputOutlineDlg::BuildCenterCircle()
{
    const double s = m_dScale;
    const CPoint c(TruncToInt(Rounded(Typed(Cell(0, 0)) / s) + double(kOutlineInputOrigin)),
                   TruncToInt(double(kOutlineInputOrigin) - Rounded(Typed(Cell(0, 1)) / s)));
    const int r = Rounded(Typed(Cell(0, 2)) / s);
    COutline& preview = m_pView->m_DrawTemplate.Edit();
    if (m_bEditExisting) {
        if (preview.m_PunchPoints.size() < 2)
            return true;
        CPoint centre = preview.m_PunchPoints.front();
        // The stored centre is in model units and the typed one in view units, so it is converted
        // before the two are used as one vector.
        ModelToView(&centre);
        // The whole outline is moved first and its second point placed afterwards; in the other
        // order the move would shift the point that sets the radius.
        preview.MoveByVector(centre.x, centre.y, c.x, c.y);
        preview.MovePunchPointTo(TruncToInt(double(c.x) + r), c.y, 1);
        return true;
    }
    CRubberband& band = m_pView->m_Rubberband;
    ResetTemplatePoints();
    m_pView->DrawOnClient([&](CDC& dc) {
        band.AddPoint(&dc, CQV518KView::kRubberbandColor, c.x, c.y, false, false);
        band.AddPoint(&dc, CQV518KView::kRubberbandColor, TruncToInt(double(c.x) + r), c.y, false, false);
    });
    m_pView->m_OpenOutline = false;
    if (band.IsShapeClosed()) {
        CPunchPointArray points;
        m_pView->DrawOnClient(
            [&](CDC& dc) { band.TakePunchPoints(&dc, CQV518KView::kRubberbandColor, false, points); });
        return m_pView->CommitShapePoints(points);
    }
    m_pView->DrawOnClient([&](CDC& dc) { band.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
    return true;
}

bool CInputOutlineDlg::BuildEllipse()
{
    // A cell of ten characters or more ends the build without a refusal and leaves the template
    // unchanged; "-1234.567", with nine, is still taken.
    for (int c = 0; c < 4; ++c)
        if (Cell(0, c).size() >= 10)
            return true;
    const double s = m_dScale;
    const CPoint c(TruncToInt(Rounded(Typed(Cell(0, 0)) / s) + double(kOutlineInputOrigin)),
                   TruncToInt(double(kOutlineInputOrigin) - Rounded(Typed(Cell(0, 1)) / s)));
    const UINT a = TruncToUInt(RoundHalfAway(Typed(Cell(0, 2)) / s));
    const UINT b = TruncToUInt(RoundHalfAway(Typed(Cell(0, 3)) / s));
    // The sign is turned here and turned back in the call of CreateEllipse, so a typed 30 arrives
    // there as 30.
    const double angle = -Typed(Cell(0, 4));
    COutline& preview = m_pView->m_DrawTemplate.Edit();
    // The ellipse is built fresh; the outline keeps its colour, connection and sewing
    // property.
    const COutline before = preview;
    ResetTemplatePoints();
    preview.CreateEllipse(c.x, c.y, a, b, -angle);
    // When no ellipse comes out of the values, edit mode gets the earlier outline back, as the
    // reset above has already removed its points.
    if (preview.m_Kind != COutline::kKindEllipse || preview.m_PunchPoints.empty()) {
        if (m_bEditExisting)
            preview = before;
        return true;
    }
    preview.m_Color = before.m_Color;
    preview.m_Connection = before.m_Connection;
    preview.m_Property = before.m_Property;
    preview.m_Reverse = before.m_Reverse;
    // A new ellipse gets its stitches here because it does not pass through the view's commit of
    // shape points. In edit mode OnOK regenerates them when automatic generation is on.
    if (!m_bEditExisting) {
        // Its stitches are made within the needle points the design has left.
        const CQV518KDoc& doc = m_pView->Document();
        const std::size_t held = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
        const std::size_t room = NeedlePointRoom(held);
        // Too many stitches is the one result that refuses the ellipse: the user is told and the
        // template emptied, so nothing half made can be added.
        if (preview.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, room) == kGenerateTooMany) {
            CQV518KDoc::TellCommandDesignTooLarge();
            ResetTemplatePoints();
            return false;
        }
        preview.UpdateGeometry();
    }
    return true;
}

void CInputOutlineDlg::AddPreviewToDocument()
{
    const COutline& preview = *m_pView->m_DrawTemplate;
    // Manual input is counted in needle points and outlines in punch points; with fewer than two
    // the template holds nothing to add and the call ends silently.
    const bool enough =
        m_nOutlineType < 0 ? preview.m_NeedlePoints.size() >= 2 : preview.m_PunchPoints.size() >= 2;
    if (!enough)
        return;
    CQV518KDoc& doc = m_pView->Document();
    // The growth of one outline and its needle points is checked before the transaction opens, so
    // a refusal leaves the design and its history untouched.
    if (!doc.CheckCommandGrowth(CDesignCount{1, preview.m_NeedlePoints.size()}))
        return;
    // Each outline added is a step of its own in the history, committed at once.
    CEditTransaction edit(*m_pView, CEditTransaction::kStep);
    // The document receives a copy, since both callers empty the template right afterwards.
    doc.AddOutline(COutline(preview), true);
    edit.Commit();
}

// Adds the typed outline and readies the dialog for the next one. The template is emptied after
// the adding so that the same outline is not added twice, and OnOutlineTypeChange rebuilds the
// columns that ClearList removed.
void CInputOutlineDlg::OnConfirm()
{
    if (m_bEditExisting || !OnPreview())
        return;
    AddPreviewToDocument();
    ResetTemplatePoints();
    ClearList(false);
    OnOutlineTypeChange();
    // The reference is worked out again because the previous outline's end point is now that of
    // the outline just added. With the blank item selected this empties the typed fields.
    if (m_nCoordinateMode == 1)
        OnReferenceChange();
    m_pView->Invalidate();
}

// Edit mode writes the working copy over the outline inside one transaction; new input is added
// like with Confirm. Returning before EndOk keeps the dialog open.
void CInputOutlineDlg::OnOK()
{
    if (!OnPreview())
        return;
    CQV518KDoc& doc = m_pView->Document();
    if (m_bEditExisting) {
        if (m_nOutline < doc.m_Outlines.size()) {
            CEditTransaction edit(*m_pView);
            COutline& outline = doc.m_Outlines.Edit(m_nOutline);
            outline = *m_pView->m_DrawTemplate;
            if (m_pView->m_AutoGenerate) {
                // Stitches not edited by hand are regenerated without a question. For edited ones
                // the user decides, and any answer but Yes keeps the stitches that are there.
                const bool regenerate =
                    !outline.m_StitchesEdited ||
                    AfxMessageBox(LoadViewString(kIdsRegenerateEdited), MB_YESNO | MB_ICONQUESTION) == IDYES;
                // Stitches past what the design may hold (told once) refuse the edit: the
                // outline stays as it was and the dialog open on the edited rows.
                if (regenerate && !m_pView->m_DataEditor.RegenerateOutline(
                                      CSelectObject(CSelectObject::kOutline, m_nOutline))) {
                    edit.Refuse();
                    return;
                }
            }
            // The snapshot, the modified flag and the windows told end the edit: a failure
            // in them puts the outline back.
            edit.Commit();
        }
        // The template served as the working copy, so the view gets back the one it had before the
        // dialog.
        m_pView->m_DrawTemplate = m_savedTemplate;
    } else {
        AddPreviewToDocument();
        ResetTemplatePoints();
    }
    EndOk();
}

// Cancel, Escape and closing the window end here. Edit mode needs just its template back, as the
// document is written in OnOK alone; new input also has to remove the rubber band's drawing.
// Outlines already added with Confirm stay.
void CInputOutlineDlg::reject()
{
    if (m_bEditExisting) {
        m_pView->m_DrawTemplate = m_savedTemplate;
    } else {
        m_pView->DrawOnClient(
            [&](CDC& dc) { m_pView->m_Rubberband.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
        ResetTemplatePoints();
    }
    CDialog::reject();
}

// Limits edit mode to moving points: type and reference are fixed, Confirm is off because it adds
// new outlines, and of Open and Close only the outline's own state stays enabled. It must run
// after OnOutlineTypeChange, which would otherwise enable some of these controls again.
void CInputOutlineDlg::ApplyEditModeEnables()
{
    m_editRefX->setEnabled(false);
    m_editRefY->setEnabled(false);
    m_cmbOutlineType->setEnabled(false);
    m_cmbReference->setEnabled(false);
    m_buttonConfirm->setEnabled(false);
    m_radioOpen->setEnabled(m_nCloseMode == 0);
    m_radioClose->setEnabled(m_nCloseMode == 1);
    m_radioRelative->setEnabled(m_nOutlineType != kTypeCenterCircle && m_nOutlineType != kTypeEllipse);
}

void CInputOutlineDlg::LoadOutlineForEdit()
{
    CQV518KDoc& doc = m_pView->Document();
    if (m_nOutline >= doc.m_Outlines.size())
        return;
    // The rows and the preview work on this copy, and the outline in the document changes only
    // with OK.
    m_pView->m_DrawTemplate = *doc.m_Outlines[m_nOutline];
    const COutline& outline = *m_pView->m_DrawTemplate;
    // Open and closed outlines keep -1, which leaves the type combo blank and gives the plain X
    // and Y columns; the circles and the ellipse get the columns of their own type.
    int type = -1;
    switch (outline.m_Kind) {
    case COutline::kKindClosed:
        m_nCloseMode = 1;
        break;
    case COutline::kKindOpen:
        m_nCloseMode = 0;
        break;
    case COutline::kKindCircle3Points:
        type = kTypeCircle;
        m_nCloseMode = 1;
        break;
    case COutline::kKindCircle:
        type = kTypeCenterCircle;
        m_nCloseMode = 1;
        break;
    case COutline::kKindEllipse:
        type = kTypeEllipse;
        m_nCloseMode = 1;
        break;
    default:
        break;
    }
    m_cmbOutlineType->setCurrentIndex(type);
    // The close mode and the combo index are set before this call, which reads both, and the rows
    // are filled after it because it clears the list.
    OnOutlineTypeChange();
    ApplyEditModeEnables();
    FillEditRows(false);
}

void CInputOutlineDlg::FillEditRows(bool relative)
{
    const double s = m_dScale;
    const COutline& outline = *m_pView->m_DrawTemplate;
    // The inverse of the absolute case in RowPoint: the view point (16434, 16334) at a scale of
    // 0.1 gives 5 and 5 mm.
    const auto mm = [&](CPoint p) {
        ModelToView(&p);
        return std::pair((p.x - kOutlineInputOrigin) * s, (kOutlineInputOrigin - p.y) * s);
    };
    const auto setRow = [&](int row, double x, double y) {
        // The list grows when an outline has more editable points than the rows it was given.
        if (row >= m_listPoints->rowCount())
            m_listPoints->setRowCount(row + 1);
        m_listPoints->SetItemText(row, 0, EditText(x));
        m_listPoints->SetItemText(row, 1, EditText(y));
    };
    m_arrVertexIndices.clear();
    if (outline.m_PunchPoints.empty())
        return;
    if (m_nOutlineType == kTypeCenterCircle || m_nOutlineType == kTypeEllipse) {
        const auto [x, y] = mm(outline.m_PunchPoints.front());
        setRow(0, x, y);
        if (m_nOutlineType == kTypeCenterCircle) {
            if (outline.m_PunchPoints.size() > 1) {
                const CPoint c = ModelToViewPoint(outline.m_PunchPoints[0]);
                const CPoint r = ModelToViewPoint(outline.m_PunchPoints[1]);
                // The radius is not stored; it is the distance between the centre and the second
                // punch point, measured in view units.
                m_listPoints->SetItemText(0, 2, EditText(CalcDistance(c.x, c.y, r.x, r.y) * s));
            }
        } else {
            CPoint centre;
            int longRadius = 0;
            int shortRadius = 0;
            double angle = 0.0;
            // The cells are filled in the order BuildEllipse reads them: centre, long radius,
            // short radius, angle. The centre found here replaces the one written by setRow above.
            outline.GetEllipseParameters(centre, longRadius, shortRadius, angle);
            m_listPoints->SetItemText(0, 0, EditText((centre.x - kOutlineInputOrigin) * s));
            m_listPoints->SetItemText(0, 1, EditText((kOutlineInputOrigin - centre.y) * s));
            m_listPoints->SetItemText(0, 2, EditText(longRadius * s));
            m_listPoints->SetItemText(0, 3, EditText(shortRadius * s));
            m_listPoints->SetItemText(0, 4, EditText(angle));
        }
        return;
    }
    // Row k belongs to punch point m_arrVertexIndices[k]. BuildPointOutline uses the same array to
    // move the points back, so it must match the rows shown.
    outline.GetVertexIndices(m_arrVertexIndices);
    for (size_t k = 0; k < m_arrVertexIndices.size(); ++k) {
        const CPunchPoint& p = outline.m_PunchPoints[m_arrVertexIndices[k]];
        const std::pair<double, double> at = mm(CPoint(p.x, p.y));
        if (!relative) {
            setRow(int(k), at.first, at.second);
            continue;
        }
        if (k == 0) {
            // The first editable point becomes the reference.
            m_editRefX->setText(EditText(at.first));
            m_editRefY->setText(EditText(at.second));
        }
        // Steps in view units, so that they add up to the points exactly.
        const CPoint v = ModelToViewPoint(CPoint(p.x, p.y));
        // The first point is compared with itself, so its row reads 0 and 0 and still counts as
        // filled. Points at (16384, 16384) and (16394, 16364) with a scale of 0.1 give the second
        // row +1.000 and +2.000, from which RowPoint returns to the same points.
        const CPunchPoint& q = outline.m_PunchPoints[m_arrVertexIndices[k == 0 ? 0 : k - 1]];
        const CPoint w = ModelToViewPoint(CPoint(q.x, q.y));
        setRow(int(k), (v.x - w.x) * s, (w.y - v.y) * s);
    }
}

void CInputOutlineDlg::ReloadAbsolute()
{
    CQV518KDoc& doc = m_pView->Document();
    if (m_nOutline >= doc.m_Outlines.size())
        return;
    // The copy is taken from the document again, which drops the edits that a preview has already
    // applied to the template.
    m_pView->m_DrawTemplate = *doc.m_Outlines[m_nOutline];
    OnOutlineTypeChange();
    ApplyEditModeEnables();
    FillEditRows(false);
}

// The same steps as ReloadAbsolute, but the rows become steps from point to point and the
// reference fields receive the first point.
void CInputOutlineDlg::ReloadRelative()
{
    CQV518KDoc& doc = m_pView->Document();
    if (m_nOutline >= doc.m_Outlines.size())
        return;
    m_pView->m_DrawTemplate = *doc.m_Outlines[m_nOutline];
    OnOutlineTypeChange();
    ApplyEditModeEnables();
    FillEditRows(true);
}

void RegisterOutlineInputTexts()
{
    // Called for its side effect, the one-time registration; the text returned for id 0 is
    // dropped. After it the texts can be loaded without this dialog having been opened.
    OutlineInputText(0);
}
