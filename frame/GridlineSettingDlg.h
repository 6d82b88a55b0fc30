#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <optional>

class CClrButton;
class CNumericEdit;
class QCheckBox;

// Gridline Setting (20275, "Gridline Setting"): the grid's horizontal and vertical
// spacing in millimetres (0.5 to 50 each), "Maintain Aspect Ratio" (the vertical
// spacing follows the horizontal one) and the grid colour, chosen in the colour dialog
// with its sixteen custom colours. The caller fills the members before DoModal and reads
// them after IDOK. OK refuses a spacing that is no number or lies outside the range,
// with the class library's message, and stays open on that field.
class CGridlineSetting : public CDialog
{
public:
    static constexpr int IDC_COLOUR = 1016;
    static constexpr int IDC_HORIZONTAL = 269;
    static constexpr int IDC_VERTICAL = 264;
    static constexpr int IDC_MAINTAIN = 267;
    static constexpr int IDC_DEFAULT = 1020;
    // The class library's message for a number outside its range.
    static constexpr UINT kIdsRealRange = 0xF113;

    explicit CGridlineSetting(QWidget* parent = nullptr);
    ~CGridlineSetting() override;

    QString m_strHorizontal;
    QString m_strVertical;
    COLORREF m_GridColour = RGB(170, 170, 170);
    std::array<COLORREF, 16> m_CustomColours{};
    CClrButton* m_btnColour = nullptr;
    CNumericEdit* m_editHorizontal = nullptr;
    CNumericEdit* m_editVertical = nullptr;
    bool m_bMaintain = false;
    double m_dHorizontal = 10.0;
    double m_dVertical = 10.0;

    // The colour dialog, replaceable by tests: given the colour and the custom colours,
    // the chosen colour, or nothing when cancelled (the custom colours then stay).
    using ColourChooser = std::optional<COLORREF> (*)(COLORREF initial, std::array<COLORREF, 16>& custom);
    static void SetColourChooser(ColourChooser chooser);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnHorizontalChanged();
    void OnVerticalChanged();
    void OnMaintain();
    void OnDefault();
    void OnColour();
    void ShowColour();
    // The spacings written into the edits as the class library writes doubles.
    void WriteSpacings();

    QCheckBox* m_checkMaintain = nullptr;
};
