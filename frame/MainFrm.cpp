#include "frame/MainFrm.h"

#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "frame/ChildFrm.h"
#include "frame/QV518KApp.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <tuple>

namespace {
// The message for a design whose file name an open design already has.
constexpr char kSameNameOpen[] = "File with a same name as \"%1!s!\" is already opened.\n"
                                 "Even if these files stored in different folders, the files with the same "
                                 "file name can not be opened at a time.\n"
                                 "To open the second file, close the first one or change either of the file "
                                 "name.";
} // namespace

CMainFrame::CMainFrame(CQV518KApp& app, QWidget* parent) : QMainWindow(parent), m_App(app)
{
    setWindowTitle(QStringLiteral("QV518K"));
    m_Mdi = new QMdiArea(this);
    m_Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_Mdi);
    BuildMenus();
    m_MainToolBar = addToolBar(QStringLiteral("Standard"));
    m_MainToolBar->setObjectName(QStringLiteral("148"));
    m_StitchControlsHost = m_MainToolBar->addSeparator();
    m_StitchControlsHost->setObjectName(QStringLiteral("32876"));
    statusBar()->showMessage(QStringLiteral("Ready"));
    connect(m_Mdi, &QMdiArea::subWindowActivated, this, [this] {
        UpdateCommandUI();
        ShowActiveStitchControls();
    });
    m_IdleUpdate = new QTimer(this);
    m_IdleUpdate->setSingleShot(true);
    m_IdleUpdate->setInterval(0);
    connect(m_IdleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    resize(1024, 768);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame()
{
    // Free the design windows while the application's services still exist. Nothing is
    // asked here: Exit and the window's close box asked before.
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows)
        delete w;
    // A design window already closed and waiting for deletion goes after this frame,
    // which no longer hears of it.
    const auto children = findChildren<CChildFrame*>();
    for (CChildFrame* child : children)
        disconnect(child, nullptr, this, nullptr);
}

void CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, QKeySequence key, Command command)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::number(id));
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_Commands[id] = std::move(command);
    m_Actions[id] = action;
}

void CMainFrame::BuildMenus()
{
    const auto always = [] { return true; };
    const auto hasView = [this] { return ActiveView() != nullptr; };
    // A command the active view runs, enabled and checked as the view says.
    const auto viewCommand = [this](int id) {
        return Command{[this, id] {
                           if (CQV518KView* v = ActiveView())
                               v->OnCommand(id);
                       },
                       [this, id] {
                           const CQV518KView* v = ActiveView();
                           return v != nullptr && v->IsCommandEnabled(id);
                       },
                       [this, id] {
                           const CQV518KView* v = ActiveView();
                           return v != nullptr && v->IsCommandChecked(id);
                       }};
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    AddCommand(file, ID_FILE_NEW, QStringLiteral("&New"), QKeySequence::New,
               {[this] { OnFileNew(); }, always});
    AddCommand(file, ID_FILE_OPEN, QStringLiteral("&Open..."), QKeySequence::Open,
               {[this] { OnFileOpen(); }, always});
    AddCommand(file, ID_FILE_CLOSE, QStringLiteral("&Close"), QKeySequence(),
               {[this] {
                    if (QMdiSubWindow* w = m_Mdi->activeSubWindow())
                        w->close();
                },
                hasView});
    AddCommand(file, ID_FILE_SAVE, QStringLiteral("&Save"), QKeySequence::Save,
               {[this] { OnFileSave(false); }, hasView});
    AddCommand(file, ID_FILE_SAVE_AS, QStringLiteral("Save &As..."), QKeySequence::SaveAs,
               {[this] { OnFileSave(true); }, hasView});
    file->addSeparator();
    AddCommand(file, ID_FILE_IMPORT_DESIGN, QStringLiteral("&Import..."), QKeySequence(),
               viewCommand(ID_FILE_IMPORT_DESIGN));
    AddCommand(file, ID_FILE_DESIGN_INFO, QStringLiteral("Design &Info..."), QKeySequence(),
               viewCommand(ID_FILE_DESIGN_INFO));
    file->addSeparator();
    AddCommand(file, ID_FILE_READ_MACHINE_MEDIA, QStringLiteral("&Read From Machine Media..."),
               QKeySequence(), viewCommand(ID_FILE_READ_MACHINE_MEDIA));
    AddCommand(file, ID_FILE_WRITE_MACHINE_MEDIA, QStringLiteral("&Write To Machine Media..."),
               QKeySequence(), viewCommand(ID_FILE_WRITE_MACHINE_MEDIA));
    AddCommand(file, ID_FILE_READ_ROM, QStringLiteral("Read From RO&M..."), QKeySequence(),
               viewCommand(ID_FILE_READ_ROM));
    AddCommand(file, ID_FILE_WRITE_ROM, QStringLiteral("Wri&te To ROM..."), QKeySequence(),
               viewCommand(ID_FILE_WRITE_ROM));
    file->addSeparator();
    AddCommand(file, ID_FILE_PRINT_SETUP, QStringLiteral("Print Set&up..."), QKeySequence(),
               viewCommand(ID_FILE_PRINT_SETUP));
    AddCommand(file, ID_FILE_PRINT, QStringLiteral("&Print..."), QKeySequence::Print,
               {[this] { OnFilePrint(); }, hasView});
    AddCommand(file, ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"), QKeySequence(),
               {[this] { OnFilePrintPreview(); }, hasView});
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT, QStringLiteral("E&xit"), QKeySequence::Quit, {[this] { close(); }, always});

    // The Edit commands of the view.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    const std::tuple<UINT, const char*, QKeySequence> editItems[] = {
        {ID_EDIT_UNDO, "&Undo", QKeySequence::Undo},
        {ID_EDIT_REDO, "&Redo", QKeySequence::Redo},
        {0, nullptr, QKeySequence()},
        {ID_EDIT_CUT, "Cu&t", QKeySequence::Cut},
        {ID_EDIT_COPY, "&Copy", QKeySequence::Copy},
        {ID_EDIT_PASTE, "&Paste", QKeySequence::Paste},
        {ID_EDIT_INSERT, "&Insert", QKeySequence()},
        {ID_EDIT_DELETE, "&Delete", QKeySequence::Delete},
        {ID_EDIT_DUPLICATE, "D&uplicate", QKeySequence()},
        {0, nullptr, QKeySequence()},
        {ID_EDIT_SELECT_ALL, "Select &All", QKeySequence::SelectAll},
        {0, nullptr, QKeySequence()},
        {ID_EDIT_SEARCH, "&Search...", QKeySequence()},
    };
    for (const auto& [id, text, key] : editItems) {
        if (id == 0)
            edit->addSeparator();
        else
            AddCommand(edit, int(id), QString::fromLatin1(text), key, viewCommand(int(id)));
    }

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View"));
    AddCommand(view, CQV518KView::ID_VIEW_ZOOMIN, QStringLiteral("Zoom &In"), QKeySequence::ZoomIn,
               viewCommand(CQV518KView::ID_VIEW_ZOOMIN));
    AddCommand(view, CQV518KView::ID_VIEW_ZOOMOUT, QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut,
               viewCommand(CQV518KView::ID_VIEW_ZOOMOUT));
    AddCommand(view, CQV518KView::ID_VIEW_ACTUALSIZE, QStringLiteral("&Actual Size"), QKeySequence(),
               viewCommand(CQV518KView::ID_VIEW_ACTUALSIZE));
    AddCommand(view, CQV518KView::ID_VIEW_FITWINDOW, QStringLiteral("&Fit to Window"), QKeySequence(),
               viewCommand(CQV518KView::ID_VIEW_FITWINDOW));
    AddCommand(view, ID_VIEW_FIT_SEWING_AREA, QStringLiteral("Fit Sewing Area To Window "), QKeySequence(),
               viewCommand(ID_VIEW_FIT_SEWING_AREA));
    view->addSeparator();
    AddCommand(view, ID_VIEW_GRIDLINES, QStringLiteral("&Gridlines"), QKeySequence(),
               viewCommand(ID_VIEW_GRIDLINES));
    AddCommand(view, ID_VIEW_SHOW_HIDE, QStringLiteral("&Show/Hide..."), QKeySequence(),
               viewCommand(ID_VIEW_SHOW_HIDE));
    AddCommand(view, ID_VIEW_CODE, QStringLiteral("&Code"), QKeySequence(), viewCommand(ID_VIEW_CODE));
    AddCommand(view, ID_VIEW_REFERENCE_WINDOW, QStringLiteral("&Reference Window"), QKeySequence(),
               viewCommand(ID_VIEW_REFERENCE_WINDOW));
    AddCommand(view, ID_VIEW_SNAP_SETTING, QStringLiteral("S&nap Setting"), QKeySequence(),
               viewCommand(ID_VIEW_SNAP_SETTING));
    AddCommand(view, ID_VIEW_PROPERTY, QStringLiteral("&Property"), QKeySequence(),
               viewCommand(ID_VIEW_PROPERTY));
    AddCommand(view, ID_VIEW_SEQUENCE_WINDOW, QStringLiteral("Se&quence Window"), QKeySequence(),
               viewCommand(ID_VIEW_SEQUENCE_WINDOW));

    // The Modify menu.
    QMenu* modify = menuBar()->addMenu(QStringLiteral("&Modify"));
    modify->setObjectName(QStringLiteral("Modify"));
    const auto addModifyItems = [&](QMenu* menu, std::initializer_list<std::pair<UINT, const char*>> items) {
        for (const auto& [id, text] : items) {
            if (id == 0)
                menu->addSeparator();
            else
                AddCommand(menu, int(id), QString::fromLatin1(text), QKeySequence(), viewCommand(int(id)));
        }
    };
    addModifyItems(modify, {{ID_MODIFY_CHANGE_DATA_TYPE, "Change &Data Type"},
                            {ID_MODIFY_ADD_PUNCH_POINT, "Add &Punch Point"},
                            {ID_MODIFY_ADD_POINT, "Add P&oint"},
                            {ID_MODIFY_DIVIDE, "Di&vide"},
                            {ID_MODIFY_CONNECT, "C&onnect"},
                            {ID_MODIFY_GENERATE_BY_STITCH_NUMBER, "&Generate By Stitch Number..."},
                            {ID_MODIFY_SMOOTH, "&Smooth"},
                            {ID_MODIFY_CUSP, "C&usp"},
                            {0, nullptr}});
    QMenu* flip = modify->addMenu(QStringLiteral("&Flip"));
    addModifyItems(flip, {{ID_MODIFY_FLIP_VERTICALLY, "Flip &Vertically"},
                          {ID_MODIFY_FLIP_HORIZONTALLY, "Flip &Horizontally"},
                          {ID_MODIFY_FLIP_BY_REFERENCE_LINE, "Flip By &Reference Line"}});
    QMenu* rotate = modify->addMenu(QStringLiteral("&Rotate"));
    addModifyItems(rotate, {{ID_MODIFY_ROTATE_P30, "+30"},
                            {ID_MODIFY_ROTATE_P45, "+45"},
                            {ID_MODIFY_ROTATE_P60, "+60"},
                            {ID_MODIFY_ROTATE_P90, "+90"},
                            {ID_MODIFY_ROTATE_P180, "+180"},
                            {ID_MODIFY_ROTATE_M30, "-30"},
                            {ID_MODIFY_ROTATE_M45, "-45"},
                            {ID_MODIFY_ROTATE_M60, "-60"},
                            {ID_MODIFY_ROTATE_M90, "-90"},
                            {ID_MODIFY_ROTATE_M180, "-180"},
                            {ID_MODIFY_ROTATE_OTHER, "&Other..."},
                            {0, nullptr},
                            {ID_MODIFY_ROTATE_BY_DRAG, "Rotate By &Drag"},
                            {ID_MODIFY_ROTATE_BY_POINT, "Rotate By &Point"}});
    addModifyItems(modify, {{ID_MODIFY_RESIZE, "Resi&ze..."},
                            {ID_MODIFY_OFFSET, "O&ffset..."},
                            {ID_MODIFY_COPY_TO, "Copy &To..."},
                            {ID_MODIFY_MOVE_TO, "Move T&o..."},
                            {ID_MODIFY_MIRROR_COPY, "&Mirror Copy"},
                            {ID_MODIFY_PIVOT, "Pi&vot"},
                            {ID_MODIFY_SWAP_START_END, "S&wap Start/End Point"},
                            {ID_MODIFY_SET_START_END, "Set Start/&End Point"},
                            {ID_MODIFY_CONCATENATE, "Co&ncatenate"}});
    QMenu* align = modify->addMenu(QStringLiteral("&Alignment"));
    addModifyItems(align, {{ID_MODIFY_ALIGN_LEFT, "Align To &Left"},
                           {ID_MODIFY_ALIGN_RIGHT, "Align To &Right"},
                           {ID_MODIFY_ALIGN_TOP, "Align To &Top"},
                           {ID_MODIFY_ALIGN_BOTTOM, "Align To &Bottom"},
                           {ID_MODIFY_ALIGN_CENTER, "Align To &Center"},
                           {ID_MODIFY_ALIGN_SEWING_AREA_CENTER, "Align To &Sewing Area Center"},
                           {ID_MODIFY_ALIGN_ORIGIN, "Align To The &Origin Of The Coordinate"}});

    // The drawing tools. Code, Select Punch Point and Select Point wait for their tools
    // and windows.
    QMenu* shape = menuBar()->addMenu(QStringLiteral("&Shape"));
    shape->setObjectName(QStringLiteral("Shape"));
    const std::pair<UINT, const char*> shapeItems[] = {
        {ID_TOOL_SELECT, "&Select"},
        {0, nullptr},
        {ID_TOOL_CONTINUE, "Co&ntinue"},
        {ID_TOOL_SYMMETRY, "S&ymmetry"},
        {ID_SHAPE_CLOSE, "Cl&ose Outline"},
        {ID_SHAPE_SMOOTH_ARC, "Smoot&h Arc"},
        {ID_SHAPE_BASTE, "&Baste"},
        {0, nullptr},
        {ID_TOOL_STITCH, "S&titch"},
        {ID_TOOL_FEED, "&Feed"},
        {0, nullptr},
        {ID_SHAPE_STRAIGHT_LINE, "Straight &Line"},
        {ID_SHAPE_SPLINE, "S&pline"},
        {ID_SHAPE_ARC, "&Arc"},
        {ID_SHAPE_RECTANGLE, "&Rectangle"},
        {ID_SHAPE_POLYGON, "Poly&gon"},
        {ID_SHAPE_CIRCLE, "&Circle"},
        {ID_SHAPE_CENTER_CIRCLE, "Center C&ircle"},
        {ID_SHAPE_ELLIPSE, "&Ellipse"},
        {0, nullptr},
        // Every letter of the name is another entry's key already: none, so that
        // those keys still run their entry at once.
        {ID_TOOL_TRACE, "Trace"},
        // No letter of the name is free either.
        {ID_TOOL_PATTERN, "Pattern..."},
    };
    for (const auto& [id, text] : shapeItems) {
        if (id == 0)
            shape->addSeparator();
        else
            AddCommand(shape, int(id), QString::fromLatin1(text), QKeySequence(), viewCommand(int(id)));
    }
    QMenu* stitch = menuBar()->addMenu(QStringLiteral("Stitc&h"));
    stitch->setObjectName(QStringLiteral("Stitch"));
    const std::pair<UINT, const char*> stitchItems[] = {
        {ID_STITCH_GENERATE_ALL, "Generate &All"},   {ID_STITCH_GENERATE_SELECT, "Generate &Select"},
        {ID_STITCH_CLEAR_ALL, "&Clear All"},         {ID_STITCH_CLEAR_STITCH, "Clear S&titch"},
        {ID_STITCH_CLEAR_OUTLINE, "Clear &Outline"},
    };
    for (const auto& [id, text] : stitchItems)
        AddCommand(stitch, int(id), QString::fromLatin1(text), QKeySequence(), viewCommand(int(id)));

    // The Tools and Image menus.
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    AddCommand(tools, ID_TOOL_SLOW_DRAW, QStringLiteral("&Slow Draw..."), QKeySequence(),
               viewCommand(ID_TOOL_SLOW_DRAW));
    AddCommand(tools, ID_TOOL_MEASURE, QStringLiteral("&Measure"), QKeySequence(),
               viewCommand(ID_TOOL_MEASURE));
    AddCommand(tools, ID_TOOL_OPTION_SETTING, QStringLiteral("&Option Setting..."), QKeySequence(),
               viewCommand(ID_TOOL_OPTION_SETTING));
    AddCommand(tools, ID_TOOL_GRIDLINE_SETTING, QStringLiteral("&Gridline Setting..."), QKeySequence(),
               viewCommand(ID_TOOL_GRIDLINE_SETTING));
    AddCommand(tools, ID_TOOL_MACHINE_MODEL_SETTING, QStringLiteral("Machine Model Se&tting..."),
               QKeySequence(), viewCommand(ID_TOOL_MACHINE_MODEL_SETTING));
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->setObjectName(QStringLiteral("Image"));
    AddCommand(image, ID_FILE_IMPORT, QStringLiteral("&Import From File..."), QKeySequence(),
               viewCommand(ID_FILE_IMPORT));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("Window"));
    window->addAction(QStringLiteral("&Cascade"), m_Mdi, &QMdiArea::cascadeSubWindows);
    window->addAction(QStringLiteral("&Tile"), m_Mdi, &QMdiArea::tileSubWindows);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    AddCommand(help, ID_HELP_HELP, QStringLiteral("&Help..."), QKeySequence::HelpContents,
               viewCommand(ID_HELP_HELP));

    for (QMenu* menu :
         {file, edit, view, modify, flip, rotate, align, shape, stitch, tools, image, window, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

QAction* CMainFrame::CommandAction(int id) const
{
    const auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

bool CMainFrame::OnCommand(int id)
{
    const auto it = m_Commands.find(id);
    if (it == m_Commands.end() || !it->second.enabled())
        return false;
    it->second.run();
    UpdateCommandUI();
    return true;
}

void CMainFrame::UpdateCommandUI()
{
    if (CQV518KView* view = ActiveView())
        view->PrepareCommandUI();
    for (const auto& [id, command] : m_Commands) {
        QAction* action = m_Actions[id];
        action->setEnabled(command.enabled());
        // Checkable only while checked: an unchecked command shows no box, as a plain
        // menu item.
        if (command.checked && command.checked()) {
            action->setCheckable(true);
            action->setChecked(true);
        } else {
            action->setChecked(false);
            action->setCheckable(false);
        }
    }
}

CChildFrame* CMainFrame::ActiveChild() const
{
    auto* child = qobject_cast<CChildFrame*>(m_Mdi->activeSubWindow());
    if (child == nullptr && !m_Mdi->subWindowList().isEmpty())
        child = qobject_cast<CChildFrame*>(m_Mdi->currentSubWindow());
    return child;
}

CQV518KView* CMainFrame::ActiveView() const
{
    const CChildFrame* child = ActiveChild();
    return child ? child->GetView() : nullptr;
}

void CMainFrame::ShowActiveStitchControls()
{
    const CQV518KView* active = ActiveView();
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        if (auto* child = qobject_cast<CChildFrame*>(w); child != nullptr && child->GetView() != active)
            child->GetView()->ShowStitchControls(false);
    }
    if (CQV518KView* view = ActiveView()) {
        view->ShowStitchControls(true);
        view->UpdateStitchControls();
        UpdateToolWindows(view);
    }
}

CQV518KView* CMainFrame::AddDocumentWindow(std::unique_ptr<CQV518KDoc> doc)
{
    auto* child = new CChildFrame(std::move(doc));
    m_Mdi->addSubWindow(child);
    connect(child, &QObject::destroyed, this, &CMainFrame::CloseToolWindowsAfterLastDesign);
    child->show();
    CQV518KView* view = child->GetView();
    view->SetFrameServices(this);
    connect(view, &CQV518KView::CommandStatesChanged, m_IdleUpdate, qOverload<>(&QTimer::start));
    CViewSettings settings;
    settings.autosaveMinutes = m_App.m_AutoTime;
    settings.showGrid = m_App.m_ShowGrid;
    settings.background = m_App.m_BackgroundColor;
    settings.hoop = m_App.m_HoopColor;
    settings.centerLine = m_App.m_CenterLineColor;
    settings.machineStart = m_App.m_MachineStartColor;
    settings.gridlineColor = m_App.m_GridlineColor;
    settings.gridHorizontal = m_App.m_GridHorizontal;
    settings.gridVertical = m_App.m_GridVertical;
    settings.language = m_App.m_Language;
    settings.tracePitch = m_App.m_TracePitch;
    settings.traceMargin = m_App.m_TraceMargin;
    settings.floppyPort = m_App.m_FloppyPort;
    settings.romWriterPort = m_App.m_RomWriterPort;
    settings.romWriterBaudrate = m_App.m_RomWriterBaudrate;
    settings.exportMot = m_App.m_ExportMot;
    settings.cfDrive = m_App.m_CfDrive;
    child->ShowRulers(true);
    view->OnInitialUpdate(settings);
    view->CreateStitchControls(m_MainToolBar, m_StitchControlsHost);
    m_Mdi->setActiveSubWindow(child);
    UpdateCommandUI();
    ShowActiveStitchControls();
    return view;
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    // Two designs of one file name may not be open at once, even from different
    // folders: a window is known by its title, and so is its autosave copy.
    const QString name = platform::TitleOf(path);
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        const auto* child = qobject_cast<CChildFrame*>(w);
        if (child != nullptr && child->GetDocument().GetTitle() == name) {
            AfxMessageBox(
                FormatMessageText(QString::fromLatin1(kSameNameOpen), {child->GetDocument().GetTitle()}),
                MB_OK);
            return false;
        }
    }

    auto doc = std::make_unique<CQV518KDoc>();
    // The document's open reports every failure itself.
    if (!doc->OnOpenDocument(path))
        return false;
    // The framework's last open step; an empty ".emb" opened as a new design also takes
    // the file's name (an ".ema" never enters the recent-file list).
    doc->SetPathName(path);
    doc->SetModifiedFlag(false);
    AddDocumentWindow(std::move(doc));
    return true;
}

void CMainFrame::OnFileNew()
{
    auto doc = std::make_unique<CQV518KDoc>();
    if (!doc->OnNewDocument())
        return;
    // Each new design has a title of its own, so two never share an autosave copy.
    doc->SetTitle(QStringLiteral("QV518K%1").arg(++m_UntitledCount));
    doc->SetModifiedFlag(false);
    AddDocumentWindow(std::move(doc));
}

void CMainFrame::OnFileOpen()
{
    CAppServices& settings = m_App.Services();
    QString* const folders[] = {&settings.m_EmbFolder, &settings.m_DstFolder, &settings.m_DxfFolder,
                                &settings.m_DsbFolder, &settings.m_DszFolder, &settings.m_If2Folder,
                                &settings.m_AllFolder};
    CEmbFileDialog dialog(this);
    dialog.SetThumbnails(settings.m_Thumbnails);
    dialog.SetFileType(settings.m_Extention);
    for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
        dialog.SetFolder(slot, *folders[slot]);
    const int result = dialog.DoModal();

    // The list mode and the file type are kept whatever the answer.
    settings.m_Thumbnails = dialog.GetThumbnails();
    settings.m_Extention = dialog.GetFileType();
    m_App.SaveSettings(1);
    if (result != IDOK)
        return;

    settings.m_DxfLayers.clear();
    settings.m_DxfColours.clear();
    if (!OpenDocumentFile(dialog.GetPathName()))
        return;
    // The folders are remembered only once a design came of them. Opening reloaded the
    // settings, so the folders are set on what is stored now.
    for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
        *folders[slot] = dialog.GetFolder(slot);
    m_App.SaveSettings(1);
}

void CMainFrame::OnFileSave(bool saveAs)
{
    CChildFrame* child = ActiveChild();
    if (child == nullptr)
        return;
    CQV518KDoc& doc = child->GetDocument();
    // A failed save has been reported by the document; the design stays as it was.
    if (saveAs)
        doc.OnFileSaveAs();
    else
        doc.OnFileSave();
    child->setWindowTitle(doc.GetTitle());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        auto* child = qobject_cast<CChildFrame*>(w);
        if (child == nullptr)
            continue;
        const bool keep = !child->GetDocument().SaveModified();
        child->setWindowTitle(child->GetDocument().GetTitle());
        if (keep) {
            event->ignore();
            return;
        }
    }
    for (QMdiSubWindow* w : windows) {
        if (auto* child = qobject_cast<CChildFrame*>(w))
            child->CloseWithoutAsking();
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnFilePrint()
{
    CQV518KView* view = ActiveView();
    if (view == nullptr)
        return;
    QPrinter& printer = m_App.Printer();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        view->PrintPage(printer);
}

void CMainFrame::OnFilePrintPreview()
{
    CQV518KView* view = ActiveView();
    if (view == nullptr)
        return;
    QPrintPreviewDialog preview(&m_App.Printer(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [view](QPrinter* p) { view->PrintPage(*p); });
    preview.exec();
}

bool CMainFrame::PrintToPdf(const QString& path)
{
    CQV518KView* view = ActiveView();
    if (view == nullptr)
        return false;
    // Made in memory and saved whole: QPdfWriter writing to the file itself reports
    // no failed write, so a full disk would leave a PDF cut short behind a success.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        view->PrintPage(writer);
    }
    return !buffer.data().isEmpty() && platform::SaveFileAtomically(path, buffer.data());
}

void CMainFrame::SavePatternSettings()
{
    // The view keeps the row it was given back; the stored row is saved as it is.
    m_App.SaveSettings(9);
}

void CMainFrame::SaveShowGrid(bool show)
{
    m_App.m_ShowGrid = show;
    m_App.SaveSettings(3);
}

void CMainFrame::SaveMachineLimits(double minPitch, double maxPitch, double maxLength)
{
    CAppServices& services = m_App.Services();
    services.m_MinPitch = minPitch;
    services.m_MaxPitch = maxPitch;
    services.m_MaxLength = maxLength;
    m_App.SaveSettings(7);
}

void CMainFrame::SaveDisplayColours(COLORREF background, COLORREF hoop, COLORREF centreLine,
                                    COLORREF machineStart)
{
    m_App.m_BackgroundColor = background;
    m_App.m_HoopColor = hoop;
    m_App.m_CenterLineColor = centreLine;
    m_App.m_MachineStartColor = machineStart;
    m_App.SaveSettings(5);
}
