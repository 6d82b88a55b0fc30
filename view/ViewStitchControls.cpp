// The view's two controls on the main frame's tool bar: the stitch type (Running or
// Border) and the pitch of the selected outlines or, with none selected, of the drawing
// template that new outlines copy.
#include "controls/NoWheelCmb.h"
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kStitchRunning = 50;
constexpr int kStitchBorder = 20;

// A font whose cell (ascent and descent) is that many pixels high.
QFont CellFont(const QString& face, int cell)
{
    QFont font(face);
    font.setWeight(QFont::Normal);
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    if (measured > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured))));
    return font;
}

// A label of the controls' row: its text (a string id) after `before` pixels and its
// width, then the step's `after` pixels, in the font given.
QLabel* RowLabel(const char* id, UINT text, const QFont& font, int before, int width, int after)
{
    auto* label = new QLabel(LoadViewString(text));
    label->setObjectName(QString::fromLatin1(id));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setContentsMargins(before, 0, after, 0);
    label->setFixedSize(before + width + after, 18);
    return label;
}

// The pitch field's focus loss, as the field's owner sees it.
class CPitchFocusFilter : public QObject
{
public:
    CPitchFocusFilter(CQV518KView* view, QObject* parent) : QObject(parent), m_View(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The field's own context menu takes the focus only for a moment.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_View->OnPitchKillFocus();
        return QObject::eventFilter(watched, event);
    }

private:
    CQV518KView* m_View;
};

// Tab and Shift+Tab in the box or the field: the keyboard goes back to the design the
// controls belong to. The tool bar is no dialog to move through, and the next widget of
// the window's chain may be another design's view, which the MDI area would activate.
// The field's focus loss still applies its value.
class CStitchControlTabFilter : public QObject
{
public:
    CStitchControlTabFilter(CQV518KView* view, QObject* parent) : QObject(parent), m_View(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_View->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CQV518KView* m_View;
};

} // namespace

bool CQV518KView::IsPitchWithinLimits(double pitch, double minimum, double maximum)
{
    // Whole hundredths, cut as doubles: a value far beyond the limits stays far beyond
    // them instead of wrapping into range.
    const auto hundredths = [](double x) { return std::trunc((x + 0.001) * 100.0); };
    const double h = hundredths(pitch);
    return !std::isnan(h) && hundredths(minimum) <= h && h <= hundredths(maximum);
}

int CQV518KView::PitchTenths(double value)
{
    const double tenths = std::trunc((value + 0.01) * 10.0);
    if (!(tenths > 0.0))
        return 0;
    return static_cast<int>(std::min(tenths, double(std::numeric_limits<std::int16_t>::max())));
}

int CQV518KView::StitchTypeLabelWidth(int language)
{
    if (language == kLanguageEnglish)
        return 90;
    if (language == kLanguageChinese)
        return 80;
    return 120;
}

int CQV518KView::PitchLabelWidth(int language)
{
    return language == kLanguageFrench ? 80 : 45;
}

bool CQV518KView::CreateStitchControls(QToolBar* bar, QAction* before)
{
    if (m_StitchTypeBox || m_PitchEdit || bar == nullptr)
        return false;
    const int language = m_Settings.language;
    const int typeLabelWidth = StitchTypeLabelWidth(language);
    const int pitchLabelWidth = PitchLabelWidth(language);
    const QFont controlFont = CellFont(ControlFontFace(language), 15);
    // The unit's face is the same whatever the language.
    const QFont unitFont = CellFont(ControlFontFace(kLanguageEnglish), 15);

    auto* box = new CNoWheelCmb;
    box->setObjectName(QStringLiteral("35113"));
    box->setFont(controlFont);
    box->setFixedWidth(85);
    box->addItem(LoadViewString(kIdsRunningItem));
    box->addItem(LoadViewString(kIdsBorderItem));
    box->setCurrentIndex(-1);
    auto* field = new CToolTipEdit;
    field->setObjectName(QStringLiteral("35110"));
    field->setFont(controlFont);
    field->setFixedSize(50, 21);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->SetDecimals(1);
    field->m_bAllowMinus = FALSE;
    field->installEventFilter(new CPitchFocusFilter(this, field));
    field->installEventFilter(new CStitchControlTabFilter(this, field));
    box->installEventFilter(new CStitchControlTabFilter(this, box));

    m_StitchTypeBox = box;
    m_PitchEdit = field;
    // Left to right, each from the previous one's left edge: the stitch-type label (its
    // width, step + 5), the box (step 100), the pitch label (its width, step + 5), the
    // field (step 55) and the unit (25). A label carries the step's gap after it, and
    // the pitch label the box's too.
    QWidget* const row[] = {RowLabel("35112", kIdsStitchTypeLabel, controlFont, 0, typeLabelWidth, 5), box,
                            RowLabel("35109", kIdsPitchLabel, controlFont, 100 - 85, pitchLabelWidth, 5),
                            field, RowLabel("35109", kIdsPitchUnit, unitFont, 55 - 50, 25, 0)};
    for (QWidget* w : row)
        m_StitchControlActions.emplace_back(bar->insertWidget(before, w));
    connect(box, &QComboBox::activated, this, [this] { OnStitchTypeSelChange(); });
    UpdateStitchControls();
    return true;
}

void CQV518KView::ShowStitchControls(bool show)
{
    if (!m_StitchTypeBox || !m_PitchEdit)
        return;
    for (const QPointer<QAction>& action : m_StitchControlActions)
        if (action)
            action->setVisible(show);
}

void CQV518KView::UpdateStitchControls()
{
    if (!m_StitchTypeBox || !m_PitchEdit)
        return;
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nKind != CSelectObject::kOutline)
        SetStitchTypeControls(m_DrawTemplate->m_Property.m_StitchType == kStitchBorder ? 1 : 0, false);
    else
        ShowSelectionStitchSettings();
    QString tip;
    if (m_StitchTypeBox->currentIndex() == 0)
        tip = QString::asprintf("(%.1f - %.1f)mm", m_Document.m_MinPitch, m_Document.m_MaxPitch);
    else if (m_StitchTypeBox->currentIndex() == 1)
        tip = QString::asprintf("(%.1f - %.1f)mm", 0.1, 40.0);
    m_PitchEdit->SetToolTipText(&tip, TRUE);
}

void CQV518KView::ShowSelectionStitchSettings()
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || !m_StitchTypeBox || !m_PitchEdit)
        return;
    const auto& outlines = m_Document.m_Outlines;
    int type = 0;
    bool first = true;
    for (const CSelectObject& entry : selection) {
        if (entry.m_nOutline >= outlines.size())
            continue;
        const COutline& o = *outlines[entry.m_nOutline];
        if (o.m_DataType != COutline::kDataOutline) {
            m_StitchTypeBox->setCurrentIndex(-1);
            m_PitchEdit->ClearText();
            m_StitchTypeBox->setEnabled(false);
            m_PitchEdit->setEnabled(false);
            return;
        }
        if (first) {
            type = o.m_Property.m_StitchType;
            first = false;
        } else if (o.m_Property.m_StitchType != type) {
            m_StitchTypeBox->setCurrentIndex(-1);
            m_PitchEdit->ClearText();
            m_PitchEdit->setEnabled(false);
            m_StitchTypeBox->setEnabled(true);
            return;
        }
    }
    if (type == kStitchRunning) {
        SetStitchTypeControls(0, true);
    } else if (type == kStitchBorder) {
        m_StitchTypeBox->setCurrentIndex(1);
        m_StitchTypeBox->setEnabled(true);
        m_PitchEdit->setEnabled(true);
        std::optional<int> pitch;
        for (const CSelectObject& entry : selection) {
            if (entry.m_nOutline >= outlines.size())
                continue;
            const int p = outlines[entry.m_nOutline]->m_Property.m_ZigzagPitch;
            if (pitch && *pitch != p) {
                m_PitchEdit->ClearText();
                return;
            }
            pitch = p;
        }
        if (pitch && *pitch >= 0)
            m_PitchEdit->SetValueDouble(*pitch / 10.0, 1);
        else
            m_PitchEdit->ClearText();
    }
}

void CQV518KView::SetStitchTypeControls(int index, bool fromSelection)
{
    if (!m_StitchTypeBox || !m_PitchEdit)
        return;
    m_StitchTypeBox->setCurrentIndex(index == 0 || index == 1 ? index : -1);
    if (index != 0 && index != 1) {
        m_PitchEdit->ClearText();
        m_PitchEdit->setEnabled(false);
        return;
    }
    m_StitchTypeBox->setEnabled(true);
    m_PitchEdit->setEnabled(true);
    const auto pitchOf = [index](const COutline& o) {
        return index == 0 ? int(o.m_Property.m_RunningPitch) : int(o.m_Property.m_ZigzagPitch);
    };
    int pitch = pitchOf(*m_DrawTemplate);
    if (fromSelection) {
        std::optional<int> common;
        for (const CSelectObject& entry : m_Selecter.m_aSelection) {
            if (entry.m_nOutline >= m_Document.m_Outlines.size())
                continue;
            const COutline& o = *m_Document.m_Outlines[entry.m_nOutline];
            if (o.m_DataType != COutline::kDataOutline || (common && *common != pitchOf(o))) {
                m_PitchEdit->ClearText();
                return;
            }
            common = pitchOf(o);
        }
        if (!common) {
            m_PitchEdit->ClearText();
            return;
        }
        pitch = *common;
    }
    if (pitch >= 0)
        m_PitchEdit->SetValueDouble(pitch / 10.0, 1);
    else
        m_PitchEdit->ClearText();
}

void CQV518KView::ApplyStitchControls()
{
    if (!m_StitchTypeBox || !m_PitchEdit)
        return;
    const int item = m_StitchTypeBox->currentIndex();
    const int type = item == 0 ? kStitchRunning : (item == 1 ? kStitchBorder : 0);
    double value = 0.0;
    m_PitchEdit->GetValueDouble(&value);
    const auto pitch = static_cast<std::int16_t>(PitchTenths(value));
    const auto applyTo = [&](COutline& o) {
        if (type == kStitchRunning) {
            o.m_Property.m_StitchType = kStitchRunning;
            o.m_Property.m_RunningPitch = pitch;
        } else if (type == kStitchBorder) {
            o.m_Property.m_StitchType = kStitchBorder;
            o.m_Property.m_ZigzagPitch = pitch;
        }
    };
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (!selection.empty() && selection.front().m_nKind == CSelectObject::kOutline) {
        // A pitch whose stitches the design cannot hold is refused with them: the
        // outlines and the template keep their properties (their stitches are made on
        // copies, so only their records are kept).
        CEditTransaction edit(*this);
        for (const CSelectObject& entry : selection) {
            if (entry.m_nOutline < m_Document.m_Outlines.size())
                applyTo(m_Document.m_Outlines.Edit(entry.m_nOutline));
        }
        applyTo(m_DrawTemplate.Edit());
        if (m_AutoGenerate && !m_DataEditor.GenerateStitches(false, false)) {
            edit.Refuse();
            return;
        }
        // The snapshot, the modified flag and the windows told end the edit: a failure in
        // them puts it back whole.
        edit.Commit();
        m_SetState.Update(0);
        return;
    }
    if (m_ToolState.m_ToolMode == CToolState::kModeDrawing) {
        // What is complete is committed with the settings it was drawn with; the same
        // tool then goes on from the new outline's end.
        bool committed = false;
        if (m_ToolState.m_InputKind == CToolState::kInputShape) {
            if (m_Rubberband.IsShapeInputComplete(m_OpenOutline)) {
                TakeAndCommitShape(m_OpenOutline);
                committed = true;
            }
        } else if (m_Rubberband.IsStitchInputComplete()) {
            TakeAndCommitStitches();
            committed = true;
        }
        if (committed) {
            const int tool = m_Rubberband.GetTool();
            DrawOnClient([&](CDC& dc) {
                m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
                if (m_Document.HasOutlines()) {
                    CPoint end;
                    m_Document.m_Outlines.back()->GetSewingEndPoint(&end);
                    m_Rubberband.SetTool(&dc, kRubberbandColor, tool);
                    m_Rubberband.AddPoint(&dc, kRubberbandColor, end.x, end.y, false, false);
                }
            });
        }
    }
    applyTo(m_DrawTemplate.Edit());
}

void CQV518KView::OnPitchKillFocus()
{
    if (!m_StitchTypeBox || !m_PitchEdit)
        return;
    // The tool bar's controls are edits as the commands are.
    RunToolEdit([this] {
        double value = 0.0;
        m_PitchEdit->GetValueDouble(&value);
        if (!IsPitchWithinLimits(value, m_Document.m_MinPitch, m_Document.m_MaxPitch)) {
            // The typed value is discarded: the controls show the current state again.
            UpdateStitchControls();
            return;
        }
        m_PitchEdit->SetValueDouble(value, 1);
        ApplyStitchControls();
        Invalidate();
    });
}

void CQV518KView::OnStitchTypeSelChange()
{
    if (!m_StitchTypeBox)
        return;
    RunToolEdit([this] {
        const CSelectArray& selection = m_Selecter.m_aSelection;
        SetStitchTypeControls(m_StitchTypeBox->currentIndex(),
                              !selection.empty() && selection.front().m_nKind == CSelectObject::kOutline);
        ApplyStitchControls();
        Invalidate();
    });
}
