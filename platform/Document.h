#pragma once

#include "platform/PlatformExport.h"

#include <QString>

#include <functional>
#include <vector>

class CDocument;

// What a document tells the windows that show it: the stand-in for the class
// library's view of a document. The frame registers its views with their document.
class QV_PLATFORM_EXPORT CDocumentView
{
public:
    virtual ~CDocumentView();
    // The document changed; hint says what changed as the sender chose.
    virtual void OnUpdate(CDocumentView* sender, long hint) = 0;
};

// The class library's document base: title, path, modified flag and the views to
// update. Editor documents derive from it; the frame hosts it.
class QV_PLATFORM_EXPORT CDocument
{
public:
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const QString& GetTitle() const { return m_Title; }
    virtual void SetTitle(const QString& title);

    const QString& GetPathName() const { return m_PathName; }
    // Sets the path and the title from its file name; with addToRecent the path is
    // handed to the recent-file handler (when the application set one).
    virtual void SetPathName(const QString& path, bool addToRecent = true);

    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified = true) { m_Modified = modified; }

    // The framework's new-document step: empties the path and clears the modified flag.
    virtual bool OnNewDocument();
    // The framework's close: tells nothing more to the views and forgets them.
    virtual void OnCloseDocument();

    void AddView(CDocumentView* view);
    void RemoveView(CDocumentView* view);
    const std::vector<CDocumentView*>& GetViews() const { return m_Views; }
    // Calls OnUpdate of every view except the sender.
    void UpdateAllViews(CDocumentView* sender, long hint = 0);

    // Where SetPathName hands the paths for the recent-file list (the application's);
    // an empty handler keeps no list.
    static void SetRecentFileHandler(std::function<void(const QString&)> handler);

private:
    QString m_Title;
    QString m_PathName;
    bool m_Modified = false;
    std::vector<CDocumentView*> m_Views;
};
