#pragma once

#include <QMdiSubWindow>

#include <memory>

class CQV518KDoc;
class CQV518KView;

// One design window of the MDI area: owns its document and shows it in its view. The
// document goes when the window closes.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CChildFrame(std::unique_ptr<CQV518KDoc> doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CQV518KDoc& GetDocument() const { return *m_Document; }
    CQV518KView* GetView() const { return m_View; }

private:
    std::unique_ptr<CQV518KDoc> m_Document;
    CQV518KView* m_View = nullptr;
};
