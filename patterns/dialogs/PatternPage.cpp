/*
 * Builds a parameter page's form and runs the cycle that carries an edited value from its control
 * to the pattern and back. The Add functions record fields and radio groups in m_fields and
 * m_groups, and the exchange, save, restore and tip steps walk these lists. Values take two hops:
 * ExchangeValues and UpdateData move them between controls and members, the sheet's PageToPattern
 * and PatternToPage between members and pattern. Focus loss comes in through eventFilter, radio
 * clicks through OnGroupClicked, and m_inCycle keeps one cycle from starting inside another.
 */
#include "patterns/dialogs/PatternPage.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternResources.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/PatternWizard.h"
#include "platform/DC.h"
#include "platform/DialogUnits.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CPPatternPreviewFrame::CPPatternPreviewFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(200, 160);
}

void CPPatternPreviewFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_sheet == nullptr) {
        return;
    }
    // A fault in the preview leaves it as far as it came, told once; the page works on.
    m_DrawingGuard.Run([this] {
        QPainter painter(this);
        CDC dc(painter);
        const QRect r = contentsRect();
        // CRect takes an exclusive right and bottom edge, while QRect::right() is inclusive: left
        // 1 and width 198 must give 199, not 198.
        m_sheet->DrawPreview(&dc, CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
    });
}

namespace {

// The form's columns: label, edit, unit, check box, then the spare room. A row of its
// own (a radio group, a heading) spans the spare room too: a row wider than the fields'
// columns then widens only the spare room, and each unit stays beside its field.
constexpr int kSpareColumn = 4;
constexpr int kWholeRow = kSpareColumn + 1;
// A number field's width in dialog units: room for a sign, three digits, the point and
// three decimals, and the field's frame.
constexpr int kNumberFieldUnits = 40;

QString ObjectIdName(UINT id)
{
    return QString::number(id);
}

// The precision is a code, not a count of decimals: 2 and 4 both show two decimals but differ in
// their step, 0.05 and 0.01.
int DecimalsOfPrecision(int precision)
{
    switch (precision) {
    case 1:
        return 1;
    case 2:
    case 4:
        return 2;
    case 3:
        return 3;
    default:
        return 0;
    }
}

UINT StepTextOfPrecision(int precision)
{
    switch (precision) {
    case 1:
        return pattern_text::kStep01;
    case 2:
        return pattern_text::kStep005;
    case 3:
        return pattern_text::kStep0025;
    case 4:
        return pattern_text::kStep001;
    default:
        return pattern_text::kStep1;
    }
}

const char* RangeFormatOfPrecision(int precision)
{
    switch (precision) {
    case 1:
        return "(%3.1f - %3.1f)mm";
    case 2:
        return "(%3.2f - %3.2f)mm";
    case 3:
        return "(%3.3f - %3.3f)mm";
    // Code 4 ends up here and shows its range without a unit. Code 0 does not come this way, as
    // UpdateToolTips formats whole numbers itself.
    default:
        return "(%3.2f - %3.2f)";
    }
}

// A double holds every BYTE, WORD and short exactly, so SaveValues can keep all kinds in one list
// and RestoreValues gets the same numbers back.
double ValueOf(const CPPatternPage::ValueRef& ref)
{
    return std::visit([](auto* p) { return static_cast<double>(*p); }, ref);
}

void SetValueOf(const CPPatternPage::ValueRef& ref, double v)
{
    std::visit([v](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(v); }, ref);
}

// A three-decimal field: cut at the thousandth after the 0.00001 nudge away from zero.
QString ThreeDecimals(double v)
{
    // A value held as 0.5749999999 would be cut to 0.574; nudged to 0.5750099999 it is cut to
    // 0.575.
    const double nudged = v < 0.0 ? v - 0.00001 : v + 0.00001;
    const double cut = std::trunc(nudged * 1000.0);
    QString text = QString::asprintf("%.3f", cut / 1000.0);
    // The text is formatted with '.' and '-', so both are exchanged for the characters of the
    // edits' own locale.
    text.replace(QLatin1Char('.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    text.replace(QLatin1Char('-'), QChar(CNumericEdit::s_locale.m_chMinusSign));
    return text;
}

} // namespace

CPPatternPage::CPPatternPage(UINT templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_caption(caption)
{
    setObjectName(ObjectIdName(templateId));
    // The name stands on top; below it the form is at the left and the side column with pictures
    // and preview at the right.
    auto* outer = new QVBoxLayout(this);
    m_nameText = new QLabel(this);
    m_nameText->setObjectName(ObjectIdName(5017));
    outer->addWidget(m_nameText);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    // The form keeps its controls' own heights at its top, and its edits their own
    // widths, whatever room the preview beside it takes: the last column takes the
    // room left over.
    auto* formColumn = new QVBoxLayout;
    row->addLayout(formColumn);
    m_form = new QGridLayout;
    m_form->setColumnStretch(kSpareColumn, 1);
    formColumn->addLayout(m_form);
    formColumn->addStretch(1);
    m_side = new QVBoxLayout;
    row->addLayout(m_side);
}

CPPatternPage::~CPPatternPage()
{
    // The edits outlive this part of the page: their last focus loss runs no cycle.
    for (Field& field : m_fields) {
        field.edit->removeEventFilter(this);
    }
}

void CPPatternPage::SetKind(int kind, const QString& name)
{
    m_kind = kind;
    m_name = name;
}

void CPPatternPage::SetSheet(CPSheetPatternWizard* sheet)
{
    m_pSheet = sheet;
    // The preview has its own sheet pointer, which must follow the page's. When no preview exists
    // yet, AddPreview hands over m_pSheet later.
    if (m_preview != nullptr) {
        m_preview->SetSheet(sheet);
    }
}

CToolTipEdit* CPPatternPage::AddEdit(UINT id, UINT label, int index, int precision, ValueRef value,
                                     const QString& wholeFormat, bool readOnly)
{
    auto* edit = new CToolTipEdit(this);
    edit->setObjectName(ObjectIdName(id));
    edit->setReadOnly(readOnly);
    edit->installEventFilter(this);
    // As wide as a number field needs, as the editor's dialogs size theirs.
    edit->setFixedWidth(dialogunits::ToPixels(0, 0, kNumberFieldUnits, 0).width());
    // Taken once, before anything is added: the label raises rowCount, and a second call would put
    // the edit a row lower.
    const int row = m_form->rowCount();
    auto* labelText = new QLabel(PatternText(label), this);
    m_form->addWidget(labelText, row, 0);
    m_form->addWidget(edit, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    Field field;
    field.label = labelText;
    field.id = id;
    field.index = index;
    field.precision = precision;
    // Points into the derived page, so the member must live as long as the field is in use.
    field.value = value;
    field.wholeFormat = wholeFormat;
    field.readOnly = readOnly;
    field.edit = edit;
    m_fields.push_back(field);
    return edit;
}

QButtonGroup* CPPatternPage::AddRadioGroup(UINT label, int index, int* value,
                                           const std::vector<std::pair<UINT, UINT>>& idAndText)
{
    auto* box = new QGroupBox(PatternText(label), this);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int i = 0;
    for (const auto& [id, text] : idAndText) {
        auto* button = new QRadioButton(PatternText(text), box);
        button->setObjectName(ObjectIdName(id));
        // The button's id in the group is its position, not its control id, so checkedId gives the
        // index that is stored in the value.
        group->addButton(button, i++);
        layout->addWidget(button);
    }
    // The buttons stand side by side at the left, however wide the row makes the group.
    layout->addStretch(1);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_form->addWidget(box, m_form->rowCount(), 0, 1, kWholeRow);
    m_groups.push_back(RadioGroup{index, value, group});
    // The handler keeps the position, not a reference, because a later AddRadioGroup may move the
    // elements of m_groups. idClicked comes from user clicks and not from setChecked, so
    // UpdateData(false) starts no cycle.
    const std::size_t at = m_groups.size() - 1;
    connect(group, &QButtonGroup::idClicked, this, [this, at](int) { OnGroupClicked(m_groups[at]); });
    return group;
}

void CPPatternPage::SetUnit(UINT editId, UINT unitId, const QString& text)
{
    for (Field& field : m_fields) {
        // A field gets one unit label; a second call for the same edit changes nothing.
        if (field.id == editId && field.unit == nullptr) {
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            // The field does not record its row, so the layout is asked for it.
            m_form->getItemPosition(m_form->indexOf(field.edit), &row, &column, &rows, &columns);
            field.unit = new QLabel(text, this);
            field.unit->setObjectName(ObjectIdName(unitId));
            m_form->addWidget(field.unit, row, 2);
        }
    }
}

void CPPatternPage::AddHeading(UINT text)
{
    m_form->addWidget(new QLabel(PatternText(text), this), m_form->rowCount(), 0, 1, kWholeRow);
}

// The box is not entered in m_fields, so the cycle neither reads nor restores it; the page that
// adds it has to handle its state. Returns null when no field has that id.
QCheckBox* CPPatternPage::AddCheckBeside(UINT editId, UINT boxId)
{
    for (Field& field : m_fields) {
        if (field.id == editId) {
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            m_form->getItemPosition(m_form->indexOf(field.edit), &row, &column, &rows, &columns);
            auto* box = new QCheckBox(this);
            box->setObjectName(ObjectIdName(boxId));
            m_form->addWidget(box, row, 3);
            return box;
        }
    }
    return nullptr;
}

void CPPatternPage::SetStepText(UINT editId, UINT stepText)
{
    for (Field& field : m_fields) {
        if (field.id == editId) {
            field.stepText = stepText;
        }
    }
}

void CPPatternPage::AllowMinus(UINT editId)
{
    for (Field& field : m_fields) {
        if (field.id == editId) {
            field.allowMinus = true;
        }
    }
}

void CPPatternPage::SetFieldVisible(UINT editId, bool visible)
{
    for (Field& field : m_fields) {
        if (field.id == editId) {
            for (QWidget* w : {static_cast<QWidget*>(field.label), static_cast<QWidget*>(field.edit),
                               static_cast<QWidget*>(field.unit)}) {
                // A field without a SetUnit call has no unit label.
                if (w != nullptr) {
                    w->setVisible(visible);
                }
            }
        }
    }
}

bool CPPatternPage::FieldRange(int index, int precision, double& maximum, double& minimum)
{
    // The maximum comes before the minimum here, the reverse of PatternValueInRange. Without a
    // sheet there is no range, so UpdateToolTips leaves the tip as it is.
    return m_pSheet != nullptr && m_pSheet->GetParameterRange(index, maximum, minimum, precision);
}

QHBoxLayout* CPPatternPage::PictureRow()
{
    if (m_pictureRow == nullptr) {
        m_pictureRow = new QHBoxLayout;
        // Position 0 keeps the pictures above the preview, whichever was added first.
        m_side->insertLayout(0, m_pictureRow);
    }
    return m_pictureRow;
}

void CPPatternPage::AddPicture()
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(ObjectIdName(5018));
    // Put in front, so it stays left of the fixed pictures even when those were added earlier.
    PictureRow()->insertWidget(0, m_picture);
}

QLabel* CPPatternPage::AddFixedPicture(int bitmapId)
{
    auto* picture = new QLabel(this);
    picture->setPixmap(PatternPicture(bitmapId));
    picture->setProperty("bitmapId", bitmapId);
    PictureRow()->addWidget(picture);
    return picture;
}

void CPPatternPage::AddPreview(UINT frameId)
{
    m_preview = new CPPatternPreviewFrame(this);
    m_preview->setObjectName(ObjectIdName(frameId));
    m_preview->SetSheet(m_pSheet);
    m_side->addWidget(m_preview, 1);
}

void CPPatternPage::SetPicture(int bitmapId)
{
    if (m_picture != nullptr) {
        m_picture->setPixmap(PatternPicture(bitmapId));
        m_picture->setProperty("bitmapId", bitmapId);
    }
}

void CPPatternPage::ExchangeValues(bool read)
{
    for (Field& field : m_fields) {
        if (read) {
            // A skipped field keeps the value its member already has.
            if (field.readOnly || !ReadsField(field.id)) {
                continue;
            }
            // The type of the member picks the edit's getter, so a new type in ValueRef needs a
            // branch here and in the writing half below.
            std::visit(
                [&field](auto* p) {
                    using T = std::remove_pointer_t<decltype(p)>;
                    if constexpr (std::is_same_v<T, double>) {
                        field.edit->GetValueDouble(p);
                    } else if constexpr (std::is_same_v<T, BYTE>) {
                        field.edit->GetValue(p);
                    } else if constexpr (std::is_same_v<T, WORD>) {
                        field.edit->GetValueWord(p);
                    } else {
                        // A signed field (a timing) keeps its minus sign; typing beyond
                        // 16 bits saturates, so the range test sees it, never a wrap.
                        int v = 0;
                        field.edit->GetValueInt(&v);
                        *p = static_cast<short>(std::clamp(v, -32768, 32767));
                    }
                },
                field.value);
        } else {
            std::visit(
                [&field](auto* p) {
                    using T = std::remove_pointer_t<decltype(p)>;
                    if constexpr (std::is_same_v<T, double>) {
                        const int decimals = DecimalsOfPrecision(field.precision);
                        if (decimals == 3) {
                            field.edit->setText(ThreeDecimals(*p));
                        } else {
                            // Receives 1 or 2 decimals; the three-decimal case has its own
                            // formatting above.
                            field.edit->SetValueDouble(*p, decimals <= 1 ? 1 : 2);
                        }
                    } else if constexpr (std::is_same_v<T, BYTE>) {
                        field.edit->SetValue(static_cast<std::uint8_t>(*p));
                    } else if constexpr (std::is_same_v<T, WORD>) {
                        field.edit->SetValueWord(*p);
                    } else {
                        field.edit->SetValueShort(*p);
                    }
                },
                field.value);
        }
    }
    // Enable states depend on the members, which are settled at this point. After a read they are
    // still unchecked, so the caller decides when to apply them.
    if (!read) {
        ApplyPageStates();
    }
}

// With no button checked, reading stores -1. When writing, a value without a button, such as 4 in
// a group of four, leaves the checked button as it is.
void CPPatternPage::UpdateData(bool read)
{
    for (RadioGroup& group : m_groups) {
        if (read) {
            *group.value = group.buttons->checkedId();
        } else if (QAbstractButton* button = group.buttons->button(*group.value)) {
            button->setChecked(true);
        }
    }
}

// Read-only fields are passed over and radio groups are not searched, so ValidateField refuses
// their indices.
const CPPatternPage::Field* CPPatternPage::FieldOfIndex(int index) const
{
    for (const Field& field : m_fields) {
        if (field.index == index && !field.readOnly) {
            return &field;
        }
    }
    return nullptr;
}

bool CPPatternPage::ValidateField(int index)
{
    const Field* field = FieldOfIndex(index);
    if (field == nullptr || m_pSheet == nullptr) {
        return false;
    }
    double maximum = 0.0;
    double minimum = 0.0;
    // A field without a range, or one the page exempts, skips this test and still has to pass the
    // step rules.
    if (RangeTestApplies(index) && FieldRange(index, field->precision, maximum, minimum) &&
        !PatternValueInRange(minimum, maximum, ValueOf(field->value),
                             DecimalsOfPrecision(field->precision))) {
        return false;
    }
    return CheckStepRules();
}

// Lists the fields first, then the groups. RestoreValues relies on this order: with six fields and
// one group, entry 6 is the group's index.
std::vector<double> CPPatternPage::SaveValues() const
{
    std::vector<double> saved;
    for (const Field& field : m_fields) {
        saved.push_back(ValueOf(field.value));
    }
    for (const RadioGroup& group : m_groups) {
        saved.push_back(*group.value);
    }
    return saved;
}

void CPPatternPage::RestoreValues(const std::vector<double>& saved)
{
    std::size_t i = 0;
    for (Field& field : m_fields) {
        SetValueOf(field.value, saved[i++]);
    }
    for (RadioGroup& group : m_groups) {
        *group.value = static_cast<int>(saved[i++]);
    }
}

// Runs the cycle for one edit. On the zigzag page, for example, a Y space changed from 0.10 to
// 0.12 is read into m_07 and fails CheckStepRules; RestoreValues brings back 0.10, and the edit
// shows it again with the focus and its text selected.
void CPPatternPage::OnKillFocusEdit(CToolTipEdit& edit)
{
    const Field* field = nullptr;
    for (const Field& f : m_fields) {
        if (f.edit == &edit && !f.readOnly) {
            field = &f;
        }
    }
    if (field == nullptr || m_pSheet == nullptr || m_inCycle) {
        return;
    }
    m_inCycle = true;
    const int index = field->index;
    // Must come before the read, which overwrites the members. All values are kept, since the read
    // takes in every edit and group, not just this one.
    const std::vector<double> saved = SaveValues();
    ExchangeValues(true);
    UpdateData(true);
    if (ValidateField(index)) {
        // The pattern checks its own block, so the new values must be there first.
        m_pSheet->PageToPattern();
        if (m_pSheet->ValidateParameter(index)) {
            // Shows the values the pattern holds after its check, which may differ from the typed
            // ones.
            m_pSheet->PatternToPage();
            ExchangeValues(false);
            UpdateData(false);
            RedrawPreview();
            UpdateToolTips();
            m_inCycle = false;
            return;
        }
    }
    RestoreValues(saved);
    ExchangeValues(false);
    UpdateData(false);
    // The pattern may already hold the refused values from the call above, so the restored ones
    // are written over them.
    m_pSheet->PageToPattern();
    // m_inCycle is still set, so an edit that loses the focus through this call starts no cycle of
    // its own.
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
    MessageBeep(MB_ICONEXCLAMATION);
    UpdateToolTips();
    m_inCycle = false;
}

void CPPatternPage::OnGroupClicked(RadioGroup& group)
{
    if (m_pSheet == nullptr || m_inCycle) {
        return;
    }
    m_inCycle = true;
    // Read before UpdateData, which overwrites the member with the new choice.
    const int old = *group.value;
    ExchangeValues(true);
    UpdateData(true);
    ApplyPageStates();
    m_pSheet->PageToPattern();
    // The group's index goes straight to the pattern's check; ValidateField knows fields only and
    // would refuse it.
    if (m_pSheet->ValidateParameter(group.index)) {
        m_pSheet->PatternToPage();
        ExchangeValues(false);
        UpdateData(false);
        RedrawPreview();
    } else {
        *group.value = old;
        m_pSheet->PageToPattern();
        // Checked once more with the old choice, so that the pattern's working values (its
        // ranges) are those of its block again; the result is not used.
        m_pSheet->ValidateParameter(group.index);
        // Also applies the page's states again, which ApplyPageStates had set for the refused
        // choice.
        ExchangeValues(false);
        UpdateData(false);
        MessageBeep(MB_ICONEXCLAMATION);
    }
    UpdateToolTips();
    m_inCycle = false;
}

void CPPatternPage::UpdateToolTips()
{
    if (m_pSheet == nullptr) {
        return;
    }
    for (Field& field : m_fields) {
        if (field.readOnly) {
            continue;
        }
        double maximum = 0.0;
        double minimum = 0.0;
        if (!FieldRange(field.index, field.precision, maximum, minimum)) {
            // The tip keeps its earlier text when the field has no range.
            continue;
        }
        QString range;
        if (field.precision == 0) {
            // The format comes from the language's table: its unit may be any script.
            const QByteArray format =
                field.wholeFormat.isEmpty() ? QByteArray("(%d - %d)") : field.wholeFormat.toUtf8();
            // The format must hold exactly two %d, the minimum first, as the two int arguments are
            // passed unchecked.
            range =
                QString::asprintf(format.constData(), static_cast<int>(static_cast<std::int16_t>(minimum)),
                                  static_cast<int>(static_cast<std::int16_t>(maximum)));
        } else {
            // A field of precision 1 from 0.1 to 5 gives "(0.1 - 5.0)mm", and the step text
            // follows after a space.
            range = QString::asprintf(RangeFormatOfPrecision(field.precision), minimum, maximum);
        }
        const UINT step = field.stepText != 0 ? field.stepText : StepTextOfPrecision(field.precision);
        const QString tip = range + QLatin1Char(' ') + PatternText(step);
        field.edit->SetToolTipText(&tip, TRUE);
    }
}

void CPPatternPage::RedrawPreview()
{
    if (m_preview != nullptr) {
        // Only asks for a repaint; the stitches are drawn later in paintEvent, from the pattern as
        // it is then.
        m_preview->update();
    }
}

void CPPatternPage::OnInitDialog()
{
    m_initialised = true;
    m_nameText->setText(m_name);
    // Decimals and minus flags are set before the first values are written into the edits below.
    for (Field& field : m_fields) {
        field.edit->SetDecimals(static_cast<char>(DecimalsOfPrecision(field.precision)));
        field.edit->m_bAllowMinus = field.allowMinus ? TRUE : FALSE;
    }
    // Comes before the fill, so the page's controls for its kind are settled when values and
    // states are applied.
    ShowControlsForKind();
    if (m_pSheet != nullptr) {
        m_pSheet->PatternToPage();
    }
    ExchangeValues(false);
    UpdateData(false);
    UpdateToolTips();
    // Last, when the page and its tips are already filled from the pattern.
    if (m_pSheet != nullptr) {
        m_pSheet->Generate();
    }
}

void CPPatternPage::OnSetActive()
{
    UpdateToolTips();
    if (const UINT id = FirstFocusId(); id != 0) {
        if (CToolTipEdit* edit = Edit(id)) {
            edit->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Finds read-only fields too, and gives null for an id that was not added with AddEdit.
CToolTipEdit* CPPatternPage::Edit(UINT id) const
{
    for (const Field& field : m_fields) {
        if (field.id == id) {
            return field.edit;
        }
    }
    return nullptr;
}

QRadioButton* CPPatternPage::Radio(UINT id) const
{
    // Searches by object name through the group boxes as well, so a radio button's id must be
    // unique within the page.
    return findChild<QRadioButton*>(ObjectIdName(id));
}

bool CPPatternPage::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = dynamic_cast<CToolTipEdit*>(watched)) {
        // sendEvent below passes through this filter again; the flag lets that second pass go on
        // to the edit instead of starting over.
        if (event->type() == QEvent::FocusOut && !m_passingFocusOut) {
            // The edit takes its focus loss first (it drops its selection then), as the
            // cycle runs once the focus has left; the cycle may give it back.
            m_passingFocusOut = true;
            QCoreApplication::sendEvent(edit, event);
            m_passingFocusOut = false;
            OnKillFocusEdit(*edit);
            // The edit has already had the event, so it must not be delivered a second time.
            return true;
        }
        // The edit's id is read back from its object name, which AddEdit set to the number as
        // text.
        if (event->type() == QEvent::FocusIn && SelectsAllOnFocus(edit->objectName().toUInt())) {
            edit->selectAll();
        }
    }
    return QWidget::eventFilter(watched, event);
}
