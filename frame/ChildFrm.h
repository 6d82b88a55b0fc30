#pragma once

#include <QMdiSubWindow>

#include <array>
#include <memory>

class CQV518KDoc;
class CQV518KView;
class CRulerSplitterWnd;
class QLabel;
class QStatusBar;
struct SRulerUpdate;
struct SStatusTexts;

// One design window of the MDI area: owns its document and shows it in its view. The
// document goes when the window closes. The window's title follows the document's.
//
// The view sits in a grid with its two rulers (CRulerSplitterWnd), above two status
// bars: the data bar (115: zoom, cursor, relative measurement; number of data), which
// never has a size grip, and lowest the information bar (116: machine model, file name,
// image, selected point index) with the grip. The view sends the bars' texts and the
// rulers' updates by signal.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    static constexpr int kDataBarId = 115;
    static constexpr int kInfoBarId = 116;

    explicit CChildFrame(std::unique_ptr<CQV518KDoc> doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CQV518KDoc& GetDocument() const { return *m_Document; }
    CQV518KView* GetView() const { return m_View; }
    // Closes the window without asking about changes (the caller already asked).
    void CloseWithoutAsking();

    // The rulers shown (16 pixels) or hidden, remembered.
    void ShowRulers(bool bShow);
    // Hands one update to both rulers (and shows them).
    void UpdateRulers(const SRulerUpdate& update);
    // Writes the panes of both status bars.
    void SetStatusTexts(const SStatusTexts& texts);

    CRulerSplitterWnd* Splitter() const { return m_wndSplitter; }
    QStatusBar* DataBar() const { return m_wndDataBar; }
    QStatusBar* InfoBar() const { return m_wndInfoBar; }
    QLabel* DataPane(int i) const { return m_DataPanes.at(i); }
    QLabel* InfoPane(int i) const { return m_InfoPanes.at(i); }

protected:
    // A changed design asks whether to save it first; Cancel, or a failed save, keeps
    // the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CQV518KDoc> m_Document;
    CQV518KView* m_View = nullptr;
    CRulerSplitterWnd* m_wndSplitter = nullptr;
    QStatusBar* m_wndDataBar = nullptr;
    QStatusBar* m_wndInfoBar = nullptr;
    std::array<QLabel*, 2> m_DataPanes{};
    std::array<QLabel*, 4> m_InfoPanes{};
    bool m_Asked = false;
};
