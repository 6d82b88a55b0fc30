#pragma once

#include <QDialog>
#include <QPointer>

class CCheckableBmpButton;
class CQV518KApp;
class CQV518KView;
class QCloseEvent;

// The Snap Setting tool window (20277, "Snap Setting"): four two-picture toggle buttons,
// "x2" (1001; bitmaps 206 off, 207 on), "Grid" (1007; 208, 209), "Outline" (1008; 210,
// 211) and "Point" (1009; 212, 205), switch the view's snap modes; their tool tips name
// them. Every click is stored at once: the view's four flags go to the application's
// "Snap Set" values and that group (3) is saved whole, so the modes survive a crash.
// Closing it asks the view to hide it (the frame saves its place).
class CSnapSetExDlg : public QDialog
{
public:
    static constexpr int IDC_X2 = 1001;
    static constexpr int IDC_GRID = 1007;
    static constexpr int IDC_OUTLINE = 1008;
    static constexpr int IDC_POINT = 1009;

    CSnapSetExDlg(CQV518KApp& app, QWidget* parent);
    ~CSnapSetExDlg() override;

    void SetView(CQV518KView* view) { m_pView = view; }
    CQV518KView* View() const { return m_pView; }
    // The view's four flags from the settings, and the buttons from the flags.
    void UpdateButtons();
    CCheckableBmpButton* Button(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnButton(int id, bool on);

    CQV518KApp& m_App;
    QPointer<CQV518KView> m_pView;
    CCheckableBmpButton* m_btnPoint = nullptr;
    CCheckableBmpButton* m_btnOutline = nullptr;
    CCheckableBmpButton* m_btnGrid = nullptr;
    CCheckableBmpButton* m_btnX2 = nullptr;
};
