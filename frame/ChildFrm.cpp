#include "frame/ChildFrm.h"

#include "document/QV518KDoc.h"
#include "frame/Ruler.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// A status-bar pane: it asks for its width in pixels and takes its share of the spare
// width (every pane stretches), but gives way when the window is narrower.
class CStatusPane : public QLabel
{
public:
    CStatusPane(const QString& text, int width, QWidget* parent) : QLabel(text, parent), m_Width(width)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_Width, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_Width;
};

template <std::size_t N>
QStatusBar* MakeStatusBar(QWidget* parent, int id, bool sizeGrip, const std::array<UINT, N>& texts,
                          const std::array<int, N>& widths, std::array<QLabel*, N>& panes)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QString::number(id));
    bar->setSizeGripEnabled(sizeGrip);
    for (std::size_t i = 0; i < N; ++i) {
        panes[i] = new CStatusPane(texts[i] == 0 ? QString() : LoadViewString(texts[i]), widths[i], bar);
        panes[i]->setObjectName(QString::number(i));
        bar->addWidget(panes[i], widths[i]);
    }
    return bar;
}

} // namespace

CChildFrame::CChildFrame(std::unique_ptr<CQV518KDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent), m_Document(std::move(doc))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_wndSplitter = new CRulerSplitterWnd(client);
    m_View = new CQV518KView(*m_Document, m_wndSplitter);
    m_wndSplitter->CreateRulers(m_View);
    // The information bar is made first and lies lowest.
    m_wndInfoBar =
        MakeStatusBar<4>(client, kInfoBarId, true,
                         {kIdsStatusMachine, kIdsStatusFileName, kIdsStatusImage, kIdsStatusSelectedPoint},
                         {359, 206, 155, 250}, m_InfoPanes);
    m_wndDataBar =
        MakeStatusBar<2>(client, kDataBarId, false, {0, kIdsStatusDataCount}, {650, 120}, m_DataPanes);
    layout->addWidget(m_wndSplitter, 1);
    layout->addWidget(m_wndDataBar);
    layout->addWidget(m_wndInfoBar);
    client->setFocusProxy(m_wndSplitter);
    setWidget(client);
    connect(m_View, &CQV518KView::RulersUpdated, this, &CChildFrame::UpdateRulers);
    connect(m_View, &CQV518KView::StatusTextsChanged, this, &CChildFrame::SetStatusTexts);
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

void CChildFrame::ShowRulers(bool bShow)
{
    m_wndSplitter->ShowRulers(bShow, true);
}

void CChildFrame::UpdateRulers(const SRulerUpdate& update)
{
    m_wndSplitter->UpdateRulers(update);
}

void CChildFrame::SetStatusTexts(const SStatusTexts& texts)
{
    for (std::size_t i = 0; i < m_DataPanes.size(); ++i)
        m_DataPanes[i]->setText(texts.data[i]);
    for (std::size_t i = 0; i < m_InfoPanes.size(); ++i)
        m_InfoPanes[i]->setText(texts.info[i]);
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
