#include "frame/ChildFrm.h"

#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(std::unique_ptr<CQV518KDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent), m_Document(std::move(doc))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_View = new CQV518KView(*m_Document, this);
    setWidget(m_View);
    setWindowTitle(m_Document->GetTitle());
    resize(640, 480);
}

CChildFrame::~CChildFrame()
{
    // The view goes before its document; the document then releases its autosave name.
    delete m_View;
    m_View = nullptr;
    m_Document->OnCloseDocument();
}

void CChildFrame::CloseWithoutAsking()
{
    m_Asked = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_Asked && !m_Document->SaveModified()) {
        event->ignore();
        // A Save As on the way may have renamed the design even when the close stops.
        setWindowTitle(m_Document->GetTitle());
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
