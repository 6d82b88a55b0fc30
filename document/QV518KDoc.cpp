#include "document/QV518KDoc.h"

#include "model/CheckedIndex.h"
#include "model/ProgramFolders.h"

#include <QFile>

#include <set>

namespace {
const QString kAutosavePrefix = QStringLiteral("Autosaved_");
const QString kAutosaveExtension = QStringLiteral(".ema");

// Autosave names held by the documents of this process, so no two share a file.
std::set<QString>& AutosaveNamesInUse()
{
    static std::set<QString> names;
    return names;
}

// A copy of an outline with every punch point and needle point unselected.
// A copy of the outline with its punch points unselected and no needle points; the
// outline's own needle points are set aside during the copy, so they are not copied.
std::unique_ptr<COutline> UnselectedCopyWithoutNeedlePoints(COutline& outline)
{
    struct SetAside
    {
        COutline& outline;
        CNeedlePointArray points;
        ~SetAside() { outline.m_NeedlePoints = std::move(points); }
    } aside{outline, std::move(outline.m_NeedlePoints)};
    outline.m_NeedlePoints.clear();
    auto copy = std::make_unique<COutline>(outline);
    for (CPunchPoint& point : copy->m_PunchPoints)
        point.selected = 0;
    return copy;
}

void AppendCopies(const COutlineArray& from, COutlineArray& to)
{
    to.reserve(to.size() + from.size());
    for (const auto& outline : from)
        to.push_back(std::make_unique<COutline>(*outline));
}
} // namespace

const std::array<DWORD, CQV518KDoc::kPaletteSize> CQV518KDoc::kDefaultPalette = {
    0x646464, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xC8C800, 0x00C8C8, 0xC8C8C8,
    0x000000, 0xAA0000, 0x0000AA, 0xAA00AA, 0x00AA00, 0xAAAA00, 0x00AAAA, 0x464646,
};

CQV518KDoc::CQV518KDoc() : m_Palette(kDefaultPalette.begin(), kDefaultPalette.end())
{
    ReserveAutosaveName(GetTitle());
}

CQV518KDoc::~CQV518KDoc()
{
    DeleteAllOutlines();
    DeleteUndoStocks();
    DeleteImageOutlines();
    AutosaveNamesInUse().erase(m_AutosaveName);
}

void CQV518KDoc::AddOutline(const COutline& outline, bool modified)
{
    AddOutline(COutline(outline), modified);
}

void CQV518KDoc::AddOutline(COutline&& outline, bool modified)
{
    if (m_Outlines.empty()) {
        CPoint start;
        outline.GetSewingStartPoint(&start);
        m_StartPoint = start;
    }
    m_Outlines.push_back(std::make_unique<COutline>(std::move(outline)));
    SetModifiedFlag(modified);
}

void CQV518KDoc::InsertOutline(int index, const COutline& outline)
{
    if (index < 0 || static_cast<std::size_t>(index) > m_Outlines.size())
        ThrowInvalidArgument("outline insertion index outside the design");
    m_Outlines.insert(m_Outlines.begin() + index, std::make_unique<COutline>(outline));
}

void CQV518KDoc::DeleteAllOutlines()
{
    m_Outlines.clear();
}

void CQV518KDoc::DeleteImageOutlines()
{
    m_ImageOutlines.clear();
}

void CQV518KDoc::DeleteUndoStocks()
{
    m_UndoStocks.clear();
    m_UndoIndex = 0;
}

bool CQV518KDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CAppServices& app = GetAppServices();
    app.LoadSettings();
    m_MaxPitch = app.m_MaxPitch;
    m_MinPitch = app.m_MinPitch;
    m_MaxLength = app.m_MaxLength;
    return true;
}

void CQV518KDoc::SetPathName(const QString& path, bool addToRecent)
{
    const bool autosaveCopy = path.right(4).compare(kAutosaveExtension, Qt::CaseInsensitive) == 0;
    CDocument::SetPathName(path, addToRecent && !autosaveCopy);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::SetTitle(const QString& title)
{
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    const QString cut = dot >= 0 ? title.left(dot) : title;

    const QString oldPath = GetAutosavePath();
    ReserveAutosaveName(cut);
    const QString newPath = GetAutosavePath();
    // A failed rename leaves the old copy; the next autosave writes the new one.
    if (!oldPath.isEmpty() && oldPath != newPath && QFile::exists(oldPath))
        QFile::rename(oldPath, newPath);
    CDocument::SetTitle(cut);
}

void CQV518KDoc::OnCloseDocument()
{
    const QString path = GetAutosavePath();
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
    ReleaseRecoveredCopy();
    CDocument::OnCloseDocument();
}

void CQV518KDoc::ReleaseRecoveredCopy()
{
    if (m_RecoveredCopy.isEmpty())
        return;
    QFile::remove(m_RecoveredCopy);
    m_RecoveredCopy.clear();
}

QString CQV518KDoc::GetAutosavePath() const
{
    const QString folder = GetDataFolder();
    if (folder.isEmpty())
        return QString();
    return folder + m_AutosaveName + kAutosaveExtension;
}

void CQV518KDoc::ReserveAutosaveName(const QString& title)
{
    const QString base = title.contains(kAutosavePrefix) ? title : kAutosavePrefix + title;
    std::set<QString>& inUse = AutosaveNamesInUse();
    // The document keeps its name while its title keeps the same base.
    if (!m_AutosaveName.isEmpty() && base == m_AutosaveBase)
        return;
    inUse.erase(m_AutosaveName);
    QString name = base;
    for (int n = 2; inUse.count(name) != 0; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    inUse.insert(name);
    m_AutosaveName = name;
    m_AutosaveBase = base;
}

void CQV518KDoc::PushUndoStock()
{
    auto stock = std::make_unique<CDataStock>();
    stock->m_MaxPitch = m_MaxPitch;
    stock->m_MinPitch = m_MinPitch;
    stock->m_MaxLength = m_MaxLength;
    stock->m_Scale = m_Scale;
    stock->m_ViewZoom = m_ViewZoom;
    stock->m_MachineSelecter = m_MachineSelecter;
    stock->m_Palette = m_Palette;
    stock->m_ViewOrigin = m_ViewOrigin;
    stock->m_Outlines.reserve(m_Outlines.size());
    stock->m_NeedlePoints.reserve(m_Outlines.size());
    for (const auto& outline : m_Outlines) {
        // The outline is copied without its needle points, which are kept packed: a
        // snapshot of a large design then costs a fraction of the design.
        stock->m_NeedlePoints.emplace_back(outline->m_NeedlePoints, true);
        stock->m_Outlines.push_back(UnselectedCopyWithoutNeedlePoints(*outline));
    }
    stock->m_EndPoint = m_EndPoint;
    stock->m_StartPoint = m_StartPoint;
    stock->m_DesignText = m_DesignText;
    stock->m_ImagePath = m_ImagePath;
    stock->m_ImageRect = m_ImageRect;
    AppendCopies(m_ImageOutlines, stock->m_ImageOutlines);

    // A change after an undo drops the states that could have been redone.
    if (m_UndoIndex < 0)
        m_UndoIndex = 0;
    if (m_UndoStocks.size() > static_cast<std::size_t>(m_UndoIndex))
        m_UndoStocks.resize(static_cast<std::size_t>(m_UndoIndex));
    m_UndoStocks.push_back(std::move(stock));
    ++m_UndoIndex;
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::RestoreUndoStock(int n)
{
    const CDataStock& stock = *CheckedAt(m_UndoStocks, static_cast<std::ptrdiff_t>(n) - 1);
    m_MaxPitch = stock.m_MaxPitch;
    m_MinPitch = stock.m_MinPitch;
    m_MaxLength = stock.m_MaxLength;
    m_Scale = stock.m_Scale;
    m_ViewZoom = stock.m_ViewZoom;
    m_MachineSelecter = stock.m_MachineSelecter;
    m_Palette = stock.m_Palette;
    m_ViewOrigin = stock.m_ViewOrigin;

    DeleteAllOutlines();
    AppendCopies(stock.m_Outlines, m_Outlines);
    for (std::size_t i = 0; i < m_Outlines.size() && i < stock.m_NeedlePoints.size(); ++i)
        m_Outlines[i]->m_NeedlePoints = stock.m_NeedlePoints[i].Unpack();

    m_EndPoint = stock.m_EndPoint;
    m_StartPoint = stock.m_StartPoint;
    m_DesignText = stock.m_DesignText;
    m_ImagePath = stock.m_ImagePath;

    // The picture itself is not kept: it comes back from its file.
    m_ImageRect.width = 0;
    m_ImageRect.height = 0;
    m_Picture.Release();
    if (!m_ImagePath.isEmpty())
        m_Picture.LoadFromFile(m_ImagePath);
    m_ImageRect = stock.m_ImageRect;

    DeleteImageOutlines();
    AppendCopies(stock.m_ImageOutlines, m_ImageOutlines);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}
