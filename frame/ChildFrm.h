#pragma once

#include <QMdiSubWindow>

#include <memory>

class CQV518KDoc;
class CQV518KView;

// One design window of the MDI area: owns its document and shows it in its view. The
// document goes when the window closes. The window's title follows the document's.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CChildFrame(std::unique_ptr<CQV518KDoc> doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CQV518KDoc& GetDocument() const { return *m_Document; }
    CQV518KView* GetView() const { return m_View; }
    // Closes the window without asking about changes (the caller already asked).
    void CloseWithoutAsking();

protected:
    // A changed design asks whether to save it first; Cancel, or a failed save, keeps
    // the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CQV518KDoc> m_Document;
    CQV518KView* m_View = nullptr;
    bool m_Asked = false;
};
