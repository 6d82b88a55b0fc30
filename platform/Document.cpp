/*
 * Keeps a document's title, path and modified flag, and passes change notices to its registered
 * views. The views are plain pointers that the document never deletes. One recent-file handler,
 * shared by all documents, receives paths from SetPathName.
 */
#include "platform/Document.h"

#include "platform/Folders.h"

#include <algorithm>

namespace {
std::function<void(const QString&)>& RecentFileHandler()
{
    // Built on first use, so a handler can be set even during static initialisation.
    static std::function<void(const QString&)> handler;
    return handler;
}
} // namespace

CDocumentView::~CDocumentView() = default;

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

void CDocument::SetTitle(const QString& title)
{
    m_Title = title;
}

void CDocument::SetPathName(const QString& path, bool addToRecent)
{
    m_PathName = path;
    // Virtual, so an override already finds the new path in place.
    SetTitle(platform::FileNameOf(path));
    if (addToRecent && RecentFileHandler())
        RecentFileHandler()(path);
}

bool CDocument::OnNewDocument()
{
    // The title and the registered views stay as they are.
    m_PathName.clear();
    m_Modified = false;
    return true;
}

void CDocument::OnCloseDocument()
{
    m_Views.clear();
}

void CDocument::AddView(CDocumentView* view)
{
    // Null and duplicates are ignored, so one update never calls a view twice.
    if (view && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end())
        m_Views.push_back(view);
}

void CDocument::RemoveView(CDocumentView* view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

void CDocument::UpdateAllViews(CDocumentView* sender, long hint)
{
    // A view may remove itself while it updates, so walk a copy.
    const std::vector<CDocumentView*> views = m_Views;
    for (CDocumentView* view : views) {
        // A null sender leaves no view out.
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void CDocument::SetRecentFileHandler(std::function<void(const QString&)> handler)
{
    RecentFileHandler() = std::move(handler);
}
