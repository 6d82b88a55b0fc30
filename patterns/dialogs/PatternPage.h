#pragma once

#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <variant>
#include <vector>

class CPPattern;
class CPSheetPatternWizard;
class CToolTipEdit;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

// The frame a page draws its stitch preview into: its paint asks the wizard to draw the
// pattern's current stitches into its client rectangle.
class CPPatternPreviewFrame : public QFrame
{
public:
    explicit CPPatternPreviewFrame(QWidget* parent = nullptr);
    void SetSheet(CPSheetPatternWizard* sheet) { m_sheet = sheet; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPSheetPatternWizard* m_sheet = nullptr;
    CDrawingGuard m_DrawingGuard;
};

// Base of every parameter page of the wizard. A page shows a group of its pattern's
// parameters in numeric edits (each with a range tip), radio groups and check boxes, and
// a preview of the stitches. Each field has a precision code (PatternValueSteps.h) and
// is known to the pattern by an index.
//
// When an edit loses the focus (a focus-out event filter) the page runs its cycle: it
// keeps a copy of every value, reads every edit and group, checks the field's range at
// its decimals and the page's step rules (CheckStepRules) over all fields, hands the
// values to the pattern and lets it check the index and regenerate; then it shows the
// pattern's values, redraws the preview and renews the tips. A refused value puts the
// copies back (page and pattern), gives the edit the focus with its whole text selected
// and beeps (MB_ICONEXCLAMATION). A radio group click runs the same cycle on the
// group's index without moving the focus. A page builds its controls in its constructor
// with AddEdit and AddRadioGroup; new pages (the buttonhole and series-bartack pages)
// derive from it and add only their fields, step rules and enable states.
class CPPatternPage : public QWidget
{
public:
    // One value member of a field: the page's copy of a parameter.
    using ValueRef = std::variant<double*, WORD*, short*, BYTE*>;

    CPPatternPage(UINT templateId, const QString& caption, QWidget* parent = nullptr);
    ~CPPatternPage() override;

    UINT TemplateId() const { return m_templateId; }
    const QString& Caption() const { return m_caption; }

    void SetKind(int kind, const QString& name);
    void SetSheet(CPSheetPatternWizard* sheet);
    int Kind() const { return m_kind; }

    // The pattern's parameter block into the value members (rounded to each field's
    // step) and back (unrounded). A page ignores a pattern that is not its own.
    virtual void SetParameters(CPPattern& pattern) = 0;
    virtual void GetParameters(CPPattern& pattern) = 0;

    // TRUE reads every edit into its value member, FALSE writes every member into its
    // edit (and applies the page's enable states).
    void ExchangeValues(bool read);
    // TRUE reads the radio groups, FALSE checks their buttons.
    void UpdateData(bool read);
    // The range test of the field of that index, then the page's step rules on all
    // fields. False for an index the page does not own.
    bool ValidateField(int index);
    // The focus-loss cycle of one edit (see above).
    void OnKillFocusEdit(CToolTipEdit& edit);
    void UpdateToolTips();
    void RedrawPreview();

    // First activation: names the pattern, sets the edits' decimals and minus flags,
    // fills the page from the pattern, applies the page's states, renews the tips and
    // generates. OnSetActive renews the tips and focuses the page's first edit.
    void OnInitDialog();
    void OnSetActive();
    bool IsInitialised() const { return m_initialised; }

    // The edit, radio button or other control of that id (tests, and pages' states).
    CToolTipEdit* Edit(UINT id) const;
    QRadioButton* Radio(UINT id) const;
    QLabel* Picture() const { return m_picture; }
    CPPatternPreviewFrame* PreviewFrame() const { return m_preview; }

protected:
    struct Field
    {
        UINT id = 0;
        int index = 0;
        int precision = 0;
        ValueRef value;
        QString wholeFormat; // tip format of a precision-0 field, e.g. "(%d - %d)stitch"
        UINT stepText = 0;   // 0: the precision's own
        bool allowMinus = false;
        bool readOnly = false;
        CToolTipEdit* edit = nullptr;
        QLabel* label = nullptr;
        QLabel* unit = nullptr;
    };
    struct RadioGroup
    {
        int index = 0;
        int* value = nullptr;
        QButtonGroup* buttons = nullptr;
    };

    // Adds a labelled edit to the page's form. readOnly fields are shown only: they are
    // written from the pattern but never read, checked or tipped.
    CToolTipEdit* AddEdit(UINT id, UINT label, int index, int precision, ValueRef value,
                          const QString& wholeFormat = QString(), bool readOnly = false);
    // Adds a radio group whose buttons (ids in order) give the indices 0, 1, ...
    QButtonGroup* AddRadioGroup(UINT label, int index, int* value,
                                const std::vector<std::pair<UINT, UINT>>& idAndText);
    // A label across the form's next row (a heading over the groups that follow).
    void AddHeading(UINT text);
    // The edit's unit static (its id and text) right of it, the step text of its tip (0:
    // the precision's own) and whether it takes a minus sign.
    void SetUnit(UINT editId, UINT unitId, const QString& text);
    void SetStepText(UINT editId, UINT stepText);
    void AllowMinus(UINT editId);
    // An auto check box without text (its id) right of the edit's unit.
    QCheckBox* AddCheckBeside(UINT editId, UINT boxId);
    // Shows or hides the label, edit and unit of a field together.
    void SetFieldVisible(UINT editId, bool visible);
    // The range a field is checked and tipped with; false when it has none. By default
    // the pattern's range on the field's grid.
    virtual bool FieldRange(int index, int precision, double& maximum, double& minimum);
    // Whether the field of that index is range-tested at all, and whether its edit is read
    // (a field that stands for an unchecked option is neither).
    virtual bool RangeTestApplies(int /*index*/) const { return true; }
    virtual bool ReadsField(UINT /*id*/) const { return true; }
    // The picture (5018) and the preview frame (its id) beside the form.
    void AddPicture();
    void AddPreview(UINT frameId);
    // Sets the picture to a bitmap of the library's artwork (201 to 239).
    void SetPicture(int bitmapId);
    // A further picture of the artwork, right of the others, that stays as it is (its
    // "bitmapId" property names it, as the picture's does).
    QLabel* AddFixedPicture(int bitmapId);

    // The page's own rules on all its fields (odd or even counts, grids).
    virtual bool CheckStepRules() { return true; }
    // Enable states and pictures after the page has been written or a group read.
    virtual void ApplyPageStates() {}
    // The controls a page shows for its kind, once, on its first activation before it
    // is filled (fields hidden in the layout until then).
    virtual void ShowControlsForKind() {}
    // The edit that takes the focus when the page is shown (0: none).
    virtual UINT FirstFocusId() const { return 0; }
    // Whether the edit selects its whole text when it takes the focus.
    virtual bool SelectsAllOnFocus(UINT /*id*/) const { return true; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    CPSheetPatternWizard* m_pSheet = nullptr;
    int m_kind = -1;
    QString m_name;

private:
    void OnGroupClicked(RadioGroup& group);
    std::vector<double> SaveValues() const;
    void RestoreValues(const std::vector<double>& saved);
    const Field* FieldOfIndex(int index) const;
    // The row of pictures at the top of the side column, made with the first picture.
    QHBoxLayout* PictureRow();

    UINT m_templateId;
    QString m_caption;
    std::vector<Field> m_fields;
    std::vector<RadioGroup> m_groups;
    QLabel* m_nameText = nullptr;
    QGridLayout* m_form = nullptr;
    QVBoxLayout* m_side = nullptr;
    QLabel* m_picture = nullptr;
    QHBoxLayout* m_pictureRow = nullptr;
    CPPatternPreviewFrame* m_preview = nullptr;
    bool m_initialised = false;
    bool m_inCycle = false;
    bool m_passingFocusOut = false;
};
