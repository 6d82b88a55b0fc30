// Adding, removing and setting the codes of the Code Setting window's needle point.

#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/CodeSettingWnd.h"
#include "frame/CodeVocabulary.h"
#include "frame/dialogs/DialogSupport.h"
#include "platform/MessageBox.h"
#include "view/QV518KView.h"

#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

void CCodeSettingDlg::RefuseEdit(CToolTipEdit* edit)
{
    dialogs::RefuseField(*edit);
}

// Takes the value from the code's own field before anything is changed, so a refusal leaves tree,
// list and point as they were. Codes without a value return true and leave the caller's 0 in
// place.
bool CCodeSettingDlg::CheckAddValue(int code, WORD* value)
{
    if (code == codes::kPresserHeight) {
        double mm = 0.0;
        m_editHeight->GetValueDouble(&mm);
        // An empty result means the height is out of range. A negative height travels through the
        // WORD as its bit pattern: -15 tenths becomes 65521, and ApplyCodesToPoint casts it back
        // to short to get -15.
        const std::optional<short> tenths = codes::PresserHeightTenths(mm);
        if (!tenths) {
            RefuseEdit(m_editHeight);
            return false;
        }
        *value = static_cast<WORD>(*tenths);
        return true;
    }
    if (codes::IsTriggerMember(code)) {
        WORD lo = 0;
        WORD hi = 0;
        GetTriggerValueRange(&lo, &hi);
        m_editOptionNo->GetValueWord(value);
        if (*value < lo || *value > hi) {
            RefuseEdit(m_editOptionNo);
            return false;
        }
        return true;
    }
    if (code == codes::kSewingSpeed) {
        m_editSpeed->GetValueWord(value);
        if (*value < codes::kSewingSpeedMin || *value > codes::kSewingSpeedMax) {
            // A 1 is taken as a slip toward 2 and leaves the focus where it is.
            if (*value != 1)
                RefuseEdit(m_editSpeed);
            return false;
        }
        return true;
    }
    if (code == codes::kAbsoluteTension) {
        int tension = 0;
        m_editTension->GetValueInt(&tension);
        if (tension < 0 || tension > m_pView->Document().GetMaxAbsoluteTension()) {
            RefuseEdit(m_editTension);
            return false;
        }
        *value = static_cast<WORD>(tension);
        return true;
    }
    return true;
}

// Finds the row that keeps the listed triggers in rising order of number. Trigger names are taken
// to differ only in a last digit, so the name of 1610 without it marks trigger rows, and the digit
// stands at the same position in parentText and row text. With triggers 1 and 4 in rows 2 and 3, a
// new 3 passes row 2 and returns 3 at the 4. Without trigger rows it goes to the end.
int CCodeSettingDlg::IndexOfNewTriggerRow(const QString& parentText) const
{
    const int end = m_listCodes->count();
    QString word = codes::GetCodeName(1610);
    word.chop(1);
    if (word.isEmpty() || !parentText.contains(word))
        return end;
    const int n = parentText.back().digitValue();
    const qsizetype at = parentText.size() - 1;
    int index = -1;
    for (int row = 0; row < end; ++row) {
        const QString text = m_listCodes->item(row)->text();
        if (!text.contains(word) || at >= text.size())
            continue;
        const int d = text.at(at).digitValue();
        if (d < 1 || d > 5)
            continue;
        if (d > n)
            return row;
        if (d < n)
            index = row + 1;
    }
    return index >= 0 ? index : end;
}

void CCodeSettingDlg::OnAddCode()
{
    AddCode(m_treeCodes->currentItem());
}

// Moves a code from the tree to the list and writes it to the point as one step. Group rows and
// the root are ignored. InsertListRow has to update m_arrRowCodes before ApplyCodesToPoint runs,
// which writes what that array holds.
void CCodeSettingDlg::AddCode(QTreeWidgetItem* hItem)
{
    if (hItem == nullptr || hItem->childCount() > 0 || hItem->parent() == nullptr || !m_pView ||
        SelectedPoint() == nullptr)
        return;
    const int code = hItem->data(0, kCodeRole).toInt();
    CQV518KDoc& doc = m_pView->Document();
    // The design holds "Cutter On" on one needle point only.
    if (code == codes::kCutterOn) {
        for (const auto& outline : doc.m_Outlines) {
            for (const CNeedlePoint& np : outline->m_NeedlePoints) {
                if (np.m_CodeFlags & kCodeCutterOn) {
                    MessageBox(m_pView, codes::LoadCodeText(kIdsCannotAddCutterOn), doc.GetTitle(),
                               MB_OK | MB_ICONEXCLAMATION);
                    return;
                }
            }
        }
    }
    // Held in a local because the changes to the tree below run OnSelChangedCodeTree, which
    // empties the fields.
    WORD value = 0;
    if (!CheckAddValue(code, &value))
        return;

    QTreeWidgetItem* parent = hItem->parent();
    const int image = codes::GetCodeImage(code);
    if (parent == m_treeCodes->topLevelItem(0)) {
        const QString text = hItem->text(0);
        delete hItem;
        InsertListRow(m_listCodes->count(), text, code, image);
    } else {
        // The list holds one code of a group, so the whole group leaves the tree. Deleting the
        // parent deletes hItem too, hence both texts are copied first.
        const QString parentText = parent->text(0);
        const QString text = parentText + QStringLiteral("->") + hItem->text(0);
        const int row =
            codes::IsTriggerMember(code) ? IndexOfNewTriggerRow(parentText) : m_listCodes->count();
        delete parent;
        InsertListRow(row, text, code, image);
    }
    m_treeCodes->setCurrentItem(nullptr);
    m_treeCodes->clearSelection();
    OnSelChangedCodeTree();

    // A null pointer tells ApplyCodesToPoint to keep the point's present value. Triggers count
    // from 1, the array from 0.
    std::array<const WORD*, 5> triggers{};
    const WORD* height = code == codes::kPresserHeight ? &value : nullptr;
    const WORD* speed = code == codes::kSewingSpeed ? &value : nullptr;
    const WORD* tension = code == codes::kAbsoluteTension ? &value : nullptr;
    if (const int k = codes::TriggerOf(code); k != 0)
        triggers[size_t(k - 1)] = &value;
    ApplyCodesToPoint(height, speed, tension, triggers);
    // The step holds any value typed before as well.
    m_bTypedPending = false;
    m_pView->m_DataEditor.Commit();
}

// Rewrites the point from the codes left after the selected row is gone. m_arrRowCodes runs
// parallel to the list rows, so both must lose the same index.
void CCodeSettingDlg::OnRemoveCode()
{
    const int row = m_listCodes->currentRow();
    if (row < 0 || size_t(row) >= m_arrRowCodes.size() || !m_listCodes->item(row)->isSelected() || !m_pView ||
        SelectedPoint() == nullptr)
        return;
    const int code = m_arrRowCodes[size_t(row)];
    m_arrRowCodes.erase(m_arrRowCodes.begin() + row);
    delete m_listCodes->takeItem(row);
    // The code may not come back to the tree: while only the machine's codes are shown, OfferRow
    // leaves out what the machine lacks.
    OfferRow(codes::RowOf(code));
    if (QTreeWidgetItem* root = m_treeCodes->topLevelItem(0))
        root->setExpanded(true);
    ApplyCodesToPoint(nullptr, nullptr, nullptr, {});
    m_bTypedPending = false;
    m_pView->m_DataEditor.Commit();
}

// Starts from the values the point has now and replaces those whose argument is not null. The
// caller changes m_arrRowCodes before and commits the step afterwards.
void CCodeSettingDlg::ApplyCodesToPoint(const WORD* height, const WORD* speed, const WORD* tension,
                                        const std::array<const WORD*, 5>& triggers)
{
    if (SelectedPoint() == nullptr)
        return;
    COutline& outline = m_pView->Document().m_Outlines.Edit(m_pView->m_Selecter.m_aSelection[0].m_nOutline);
    CNeedlePoint* point = EditSelectedPoint();
    codes::SCodeValues values = codes::PresentValues(*point);
    if (height)
        values.height = static_cast<short>(*height);
    if (speed)
        values.sewingSpeed = *speed;
    if (tension)
        values.absoluteTension = *tension;
    for (size_t k = 0; k < triggers.size(); ++k) {
        if (triggers[k])
            values.triggers[k] = *triggers[k];
    }
    SetEditText(m_editHeight, QString(), false);
    // Removing the last code leaves the flag as it was.
    if (!m_arrRowCodes.empty())
        outline.m_StitchesEdited = true;
    codes::ApplyListedCodes(*point, m_arrRowCodes, values);
    RedrawPoint();
}

void CCodeSettingDlg::RedrawPoint()
{
    // The view paints from its back buffer: the design is drawn again, the marks with it.
    if (m_pView)
        m_pView->Invalidate();
}

// Makes a step of values that typing has already written to the point. The flag falls inside the
// edit, so if that fails ShowPick restores it from the pick RunEdit took before.
void CCodeSettingDlg::CommitTypedValues()
{
    if (!m_bTypedPending)
        return;
    if (!m_pView) {
        m_bTypedPending = false;
        return;
    }
    // Refused, the value waits for the next commit as it did (RunEdit).
    RunEdit([this] {
        m_bTypedPending = false;
        m_pView->m_DataEditor.Commit();
        RedrawPoint();
    });
}

namespace {

bool Carries(const std::vector<int>& rows, int code)
{
    return std::find(rows.begin(), rows.end(), code) != rows.end();
}

} // namespace

// Digits past the first decimal are cut, not rounded: 3.47 gives 34 tenths. A height beyond the
// limits is refused, yet a point that carries the code gets the nearer end, -10.0 or 10.0 mm.
void CCodeSettingDlg::OnChangeHeight()
{
    if (m_bSuppressEdit) {
        m_bSuppressEdit = 0;
        return;
    }
    if (!m_pView || m_pView->m_Selecter.m_aSelection.empty())
        return;
    double mm = 0.0;
    m_editHeight->GetValueDouble(&mm);
    const double v = std::trunc(mm * 10.0);
    if (v < codes::kHeightTenthsMin || v > codes::kHeightTenthsMax) {
        mm = v < codes::kHeightTenthsMin ? -10.0 : 10.0;
        RefuseEdit(m_editHeight);
    }
    // Without the code in the list the number is only a draft for CheckAddValue to read at the
    // next Add, and the outline is not opened for editing.
    CNeedlePoint* point = Carries(m_arrRowCodes, codes::kPresserHeight) ? EditSelectedPoint() : nullptr;
    if (point != nullptr) {
        const auto tenths = static_cast<short>(std::trunc(mm * 10.0));
        m_bTypedPending = m_bTypedPending || point->m_PresserHeight != tenths;
        point->m_PresserHeight = tenths;
    }
}

// A lone 1 below the minimum is not refused, so a longer number can be typed through it; the point
// holds the minimum meanwhile.
void CCodeSettingDlg::OnChangeSpeed()
{
    if (m_bSuppressEdit) {
        m_bSuppressEdit = 0;
        return;
    }
    if (!m_pView || m_pView->m_Selecter.m_aSelection.empty())
        return;
    WORD speed = 0;
    m_editSpeed->GetValueWord(&speed);
    if (speed > codes::kSewingSpeedMax) {
        speed = codes::kSewingSpeedMax;
        RefuseEdit(m_editSpeed);
    } else if (speed < codes::kSewingSpeedMin) {
        if (speed != 1)
            RefuseEdit(m_editSpeed);
        speed = codes::kSewingSpeedMin;
    }
    CNeedlePoint* point = Carries(m_arrRowCodes, codes::kSewingSpeed) ? EditSelectedPoint() : nullptr;
    if (point != nullptr) {
        m_bTypedPending = m_bTypedPending || point->m_SewingSpeed != speed;
        point->m_SewingSpeed = speed;
    }
}

// Clamps while the value is still an int: a typed -3 is stored as 0, where a direct cast to WORD
// would make it 65533.
void CCodeSettingDlg::OnChangeTension()
{
    if (m_bSuppressEdit) {
        m_bSuppressEdit = 0;
        return;
    }
    if (!m_pView || m_pView->m_Selecter.m_aSelection.empty())
        return;
    int tension = 0;
    m_editTension->GetValueInt(&tension);
    const int maximum = m_pView->Document().GetMaxAbsoluteTension();
    if (tension > maximum || tension < 0) {
        tension = tension < 0 ? 0 : maximum;
        RefuseEdit(m_editTension);
    }
    CNeedlePoint* point = Carries(m_arrRowCodes, codes::kAbsoluteTension) ? EditSelectedPoint() : nullptr;
    if (point != nullptr) {
        m_bTypedPending = m_bTypedPending || point->m_AbsTension != WORD(tension);
        point->m_AbsTension = static_cast<WORD>(tension);
    }
}

// One field serves five triggers, so the selected list row tells which to change. After a click in
// the tree the number belongs to the code to be added, and a row still selected in the list must
// not take it.
void CCodeSettingDlg::OnChangeOptionNo()
{
    if (m_bSuppressEdit) {
        m_bSuppressEdit = 0;
        return;
    }
    if (!m_pView || m_pView->m_Selecter.m_aSelection.empty())
        return;
    WORD lo = 0;
    WORD hi = 0;
    GetTriggerValueRange(&lo, &hi);
    WORD option = 0;
    m_editOptionNo->GetValueWord(&option);
    if (option > hi || option < lo) {
        option = option > hi ? hi : lo;
        RefuseEdit(m_editOptionNo);
    }
    const int row = m_listCodes->currentRow();
    if (m_bListClicked != 1 || row < 0 || size_t(row) >= m_arrRowCodes.size() ||
        !m_listCodes->item(row)->isSelected())
        return;
    const int code = m_arrRowCodes[size_t(row)];
    if (SelectedPoint() == nullptr || !codes::IsTriggerMember(code))
        return;
    CNeedlePoint* point = EditSelectedPoint();
    WORD& value = point->m_Triggers[size_t(codes::TriggerOf(code) - 1)].value;
    m_bTypedPending = m_bTypedPending || value != option;
    value = option;
}
