#include "frame/MainFrm.h"

#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "frame/AppStartup.h"
#include "frame/ChildFrm.h"
#include "frame/EditorTexts.h"
#include "frame/QV518KApp.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform/Resources.h"
#include "platform/WaitCursor.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <tuple>
#include <vector>

CMainFrame::CMainFrame(CQV518KApp& app, QWidget* parent) : QMainWindow(parent), m_App(app)
{
    setWindowTitle(QStringLiteral("QV518K"));
    m_Mdi = new QMdiArea(this);
    m_Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_Mdi);
    BuildMenus();
    m_MainToolBar = addToolBar(LoadFrameString(kIdsStandardBar));
    m_MainToolBar->setObjectName(QStringLiteral("148"));
    m_StitchControlsHost = m_MainToolBar->addSeparator();
    m_StitchControlsHost->setObjectName(QStringLiteral("32876"));
    statusBar()->showMessage(LoadFrameString(kIdsStatusReady));
    CreateLockKeyPanes();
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
    QMenu* file = menuBar()->addMenu(MenuText(kMenuFile));
    file->setObjectName(QStringLiteral("File"));
    AddCommand(file, ID_FILE_NEW, MenuText(ID_FILE_NEW), QKeySequence::New,
               {[this] { OnFileNew(); }, always});
    AddCommand(file, ID_FILE_OPEN, MenuText(ID_FILE_OPEN), QKeySequence::Open,
               {[this] { OnFileOpen(); }, always});
    AddCommand(file, ID_FILE_CLOSE, MenuText(ID_FILE_CLOSE), QKeySequence(),
               {[this] {
                    if (QMdiSubWindow* w = m_Mdi->activeSubWindow())
                        w->close();
                },
                hasView});
    AddCommand(file, ID_FILE_SAVE, MenuText(ID_FILE_SAVE), QKeySequence::Save,
               {[this] { OnFileSave(false); }, hasView});
    AddCommand(file, ID_FILE_SAVE_AS, MenuText(ID_FILE_SAVE_AS), QKeySequence::SaveAs,
               {[this] { OnFileSave(true); }, hasView});
    file->addSeparator();
    AddCommand(file, ID_FILE_IMPORT_DESIGN, MenuText(ID_FILE_IMPORT_DESIGN), QKeySequence(),
               viewCommand(ID_FILE_IMPORT_DESIGN));
    AddCommand(file, ID_FILE_DESIGN_INFO, MenuText(ID_FILE_DESIGN_INFO), QKeySequence(),
               viewCommand(ID_FILE_DESIGN_INFO));
    file->addSeparator();
    AddCommand(file, ID_FILE_READ_MACHINE_MEDIA, MenuText(ID_FILE_READ_MACHINE_MEDIA), QKeySequence(),
               viewCommand(ID_FILE_READ_MACHINE_MEDIA));
    AddCommand(file, ID_FILE_WRITE_MACHINE_MEDIA, MenuText(ID_FILE_WRITE_MACHINE_MEDIA), QKeySequence(),
               viewCommand(ID_FILE_WRITE_MACHINE_MEDIA));
    AddCommand(file, ID_FILE_READ_ROM, MenuText(ID_FILE_READ_ROM), QKeySequence(),
               viewCommand(ID_FILE_READ_ROM));
    AddCommand(file, ID_FILE_WRITE_ROM, MenuText(ID_FILE_WRITE_ROM), QKeySequence(),
               viewCommand(ID_FILE_WRITE_ROM));
    file->addSeparator();
    AddCommand(file, ID_FILE_PRINT_SETUP, MenuText(ID_FILE_PRINT_SETUP), QKeySequence(),
               viewCommand(ID_FILE_PRINT_SETUP));
    AddCommand(file, ID_FILE_PRINT, MenuText(ID_FILE_PRINT), QKeySequence::Print,
               {[this] { OnFilePrint(); }, hasView});
    AddCommand(file, ID_FILE_PRINT_PREVIEW, MenuText(ID_FILE_PRINT_PREVIEW), QKeySequence(),
               {[this] { OnFilePrintPreview(); }, hasView});
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT, MenuText(ID_APP_EXIT), QKeySequence::Quit, {[this] { close(); }, always});

    // The Edit commands of the view.
    QMenu* edit = menuBar()->addMenu(MenuText(kMenuEdit));
    edit->setObjectName(QStringLiteral("Edit"));
    const std::pair<UINT, QKeySequence> editItems[] = {
        {ID_EDIT_UNDO, QKeySequence::Undo},
        {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {0, QKeySequence()},
        {ID_EDIT_CUT, QKeySequence::Cut},
        {ID_EDIT_COPY, QKeySequence::Copy},
        {ID_EDIT_PASTE, QKeySequence::Paste},
        {ID_EDIT_INSERT, QKeySequence()},
        {ID_EDIT_DELETE, QKeySequence::Delete},
        {ID_EDIT_DUPLICATE, QKeySequence()},
        {0, QKeySequence()},
        {ID_EDIT_SELECT_ALL, QKeySequence::SelectAll},
        {0, QKeySequence()},
        {ID_EDIT_SEARCH, QKeySequence()},
    };
    for (const auto& [id, key] : editItems) {
        if (id == 0)
            edit->addSeparator();
        else
            AddCommand(edit, int(id), MenuText(id), key, viewCommand(int(id)));
    }
    // Redo is Ctrl+Y, the key the menu shows, and the desktop's own Redo keys too
    // (Ctrl+Shift+Z on Linux, which the platform may not list).
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys.push_back(key);
    m_Actions[ID_EDIT_REDO]->setShortcuts(redoKeys);

    QMenu* view = menuBar()->addMenu(MenuText(kMenuView));
    view->setObjectName(QStringLiteral("View"));
    AddCommand(view, CQV518KView::ID_VIEW_ZOOMIN, MenuText(CQV518KView::ID_VIEW_ZOOMIN), QKeySequence::ZoomIn,
               viewCommand(CQV518KView::ID_VIEW_ZOOMIN));
    AddCommand(view, CQV518KView::ID_VIEW_ZOOMOUT, MenuText(CQV518KView::ID_VIEW_ZOOMOUT),
               QKeySequence::ZoomOut, viewCommand(CQV518KView::ID_VIEW_ZOOMOUT));
    // The fixed zoom levels in a submenu of their own; the armed zooms stay on top.
    QMenu* zoom = view->addMenu(MenuText(kMenuZoom));
    zoom->setObjectName(QStringLiteral("Zoom"));
    for (const UINT id : {UINT(CQV518KView::ID_VIEW_ACTUALSIZE), UINT(CQV518KView::ID_VIEW_FITWINDOW),
                          ID_VIEW_FIT_SEWING_AREA})
        AddCommand(zoom, int(id), MenuText(id), QKeySequence(), viewCommand(int(id)));
    view->addSeparator();
    for (const UINT id : {ID_VIEW_GRIDLINES, ID_VIEW_REFERENCE_WINDOW, ID_VIEW_SEQUENCE_WINDOW,
                          ID_VIEW_SHOW_HIDE, ID_VIEW_SNAP_SETTING, ID_VIEW_PROPERTY})
        AddCommand(view, int(id), MenuText(id), QKeySequence(), viewCommand(int(id)));

    // The Modify menu.
    QMenu* modify = menuBar()->addMenu(MenuText(kMenuModify));
    modify->setObjectName(QStringLiteral("Modify"));
    const auto addModifyItems = [&](QMenu* menu, std::initializer_list<UINT> items) {
        for (const UINT id : items) {
            if (id == 0)
                menu->addSeparator();
            else
                AddCommand(menu, int(id), MenuText(id), QKeySequence(), viewCommand(int(id)));
        }
    };
    // In the order of the view's menu resource: the point commands in a submenu of
    // their own, the two interactive rotations in the Rotate submenu.
    addModifyItems(modify, {ID_MODIFY_CHANGE_DATA_TYPE, ID_MODIFY_GENERATE_BY_STITCH_NUMBER});
    QMenu* point = modify->addMenu(MenuText(kMenuPoint));
    addModifyItems(point, {ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_ADD_POINT});
    addModifyItems(modify, {0, ID_MODIFY_DIVIDE, ID_MODIFY_CONNECT, ID_MODIFY_SMOOTH, ID_MODIFY_CUSP, 0,
                            ID_MODIFY_RESIZE});
    QMenu* flip = modify->addMenu(MenuText(kMenuFlip));
    addModifyItems(
        flip, {ID_MODIFY_FLIP_VERTICALLY, ID_MODIFY_FLIP_HORIZONTALLY, ID_MODIFY_FLIP_BY_REFERENCE_LINE});
    QMenu* rotate = modify->addMenu(MenuText(kMenuRotate));
    addModifyItems(rotate,
                   {ID_MODIFY_ROTATE_P30, ID_MODIFY_ROTATE_P45, ID_MODIFY_ROTATE_P60, ID_MODIFY_ROTATE_P90,
                    ID_MODIFY_ROTATE_P180, ID_MODIFY_ROTATE_M30, ID_MODIFY_ROTATE_M45, ID_MODIFY_ROTATE_M60,
                    ID_MODIFY_ROTATE_M90, ID_MODIFY_ROTATE_M180, ID_MODIFY_ROTATE_OTHER, 0,
                    ID_MODIFY_ROTATE_BY_DRAG, ID_MODIFY_ROTATE_BY_POINT});
    addModifyItems(modify, {ID_MODIFY_OFFSET, ID_MODIFY_COPY_TO, ID_MODIFY_MIRROR_COPY, ID_MODIFY_MOVE_TO,
                            ID_MODIFY_PIVOT, 0, ID_MODIFY_SWAP_START_END, ID_MODIFY_SET_START_END,
                            ID_MODIFY_CONCATENATE, 0});
    QMenu* align = modify->addMenu(MenuText(kMenuAlignment));
    addModifyItems(align,
                   {ID_MODIFY_ALIGN_LEFT, ID_MODIFY_ALIGN_RIGHT, ID_MODIFY_ALIGN_TOP, ID_MODIFY_ALIGN_BOTTOM,
                    ID_MODIFY_ALIGN_CENTER, ID_MODIFY_ALIGN_SEWING_AREA_CENTER, ID_MODIFY_ALIGN_ORIGIN});

    // The drawing tools.
    QMenu* shape = menuBar()->addMenu(MenuText(kMenuShape));
    shape->setObjectName(QStringLiteral("Shape"));
    const UINT shapeItems[] = {
        ID_TOOL_SELECT,
        ID_TOOL_SELECT_PUNCH_POINT,
        // No letter of the name is free.
        ID_TOOL_SELECT_POINT,
        0,
        ID_TOOL_CONTINUE,
        ID_TOOL_SYMMETRY,
        ID_SHAPE_CLOSE,
        ID_SHAPE_SMOOTH_ARC,
        ID_SHAPE_BASTE,
        0,
        ID_TOOL_STITCH,
        ID_TOOL_FEED,
        0,
        ID_SHAPE_STRAIGHT_LINE,
        ID_SHAPE_SPLINE,
        ID_SHAPE_ARC,
        ID_SHAPE_RECTANGLE,
        ID_SHAPE_POLYGON,
        ID_SHAPE_CIRCLE,
        ID_SHAPE_CENTER_CIRCLE,
        ID_SHAPE_ELLIPSE,
        0,
        // Every letter of the name is another entry's key already: none, so that
        // those keys still run their entry at once.
        ID_TOOL_TRACE,
        // No letter of the name is free either.
        ID_TOOL_PATTERN,
        // The Code Setting window's switch, a drawing aid beside the tools, as on the
        // tool bar.
        ID_VIEW_CODE,
    };
    for (const UINT id : shapeItems) {
        if (id == 0)
            shape->addSeparator();
        else
            AddCommand(shape, int(id), MenuText(id), QKeySequence(), viewCommand(int(id)));
    }
    QMenu* stitch = menuBar()->addMenu(MenuText(kMenuStitch));
    stitch->setObjectName(QStringLiteral("Stitch"));
    const UINT stitchItems[] = {
        ID_STITCH_GENERATE_ALL, ID_STITCH_GENERATE_SELECT, ID_STITCH_CLEAR_ALL,
        ID_STITCH_CLEAR_STITCH, ID_STITCH_CLEAR_OUTLINE,
    };
    for (const UINT id : stitchItems)
        AddCommand(stitch, int(id), MenuText(id), QKeySequence(), viewCommand(int(id)));

    // The Tools and Image menus.
    QMenu* tools = menuBar()->addMenu(MenuText(kMenuTools));
    tools->setObjectName(QStringLiteral("Tools"));
    AddCommand(tools, ID_TOOL_SLOW_DRAW, MenuText(ID_TOOL_SLOW_DRAW), QKeySequence(),
               viewCommand(ID_TOOL_SLOW_DRAW));
    AddCommand(tools, ID_TOOL_MEASURE, MenuText(ID_TOOL_MEASURE), QKeySequence(),
               viewCommand(ID_TOOL_MEASURE));
    AddCommand(tools, ID_TOOL_OPTION_SETTING, MenuText(ID_TOOL_OPTION_SETTING), QKeySequence(),
               viewCommand(ID_TOOL_OPTION_SETTING));
    AddCommand(tools, ID_TOOL_GRIDLINE_SETTING, MenuText(ID_TOOL_GRIDLINE_SETTING), QKeySequence(),
               viewCommand(ID_TOOL_GRIDLINE_SETTING));
    AddCommand(tools, ID_TOOL_MACHINE_MODEL_SETTING, MenuText(ID_TOOL_MACHINE_MODEL_SETTING), QKeySequence(),
               viewCommand(ID_TOOL_MACHINE_MODEL_SETTING));
    QMenu* image = menuBar()->addMenu(MenuText(kMenuImage));
    image->setObjectName(QStringLiteral("Image"));
    AddCommand(image, ID_FILE_IMPORT, MenuText(ID_FILE_IMPORT), QKeySequence(), viewCommand(ID_FILE_IMPORT));

    QMenu* window = menuBar()->addMenu(MenuText(kMenuWindow));
    window->setObjectName(QStringLiteral("Window"));
    window->addAction(MenuText(kMenuWindowCascade), this, &CMainFrame::CascadeDesignWindows);
    window->addAction(MenuText(kMenuWindowTile), m_Mdi, &QMdiArea::tileSubWindows);
    m_WindowMenu = window;
    connect(window, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowMenu);
    // Ctrl+F6 and Ctrl+Tab go to the next design window, with Shift to the one before,
    // from anywhere in the main window, as in a multiple-document window of the platform
    // the editor comes from.
    auto* next = new QAction(this);
    next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    connect(next, &QAction::triggered, m_Mdi, &QMdiArea::activateNextSubWindow);
    addAction(next);
    auto* previous = new QAction(this);
    previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(previous, &QAction::triggered, m_Mdi, &QMdiArea::activatePreviousSubWindow);
    addAction(previous);

    QMenu* help = menuBar()->addMenu(MenuText(kMenuHelp));
    help->setObjectName(QStringLiteral("Help"));
    AddCommand(help, ID_HELP_HELP, MenuText(ID_HELP_HELP), QKeySequence::HelpContents,
               viewCommand(ID_HELP_HELP));

    for (QMenu* menu : {file, edit, view, zoom, modify, point, flip, rotate, align, shape, stitch, tools,
                        image, window, help})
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
    RunCommandGuarded(it->second.run);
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
        view->RefreshStatusBar();
    }
}

void CMainFrame::CreateLockKeyPanes()
{
    static constexpr UINT kIndicators[] = {kIdsIndicatorCaps, kIdsIndicatorNum, kIdsIndicatorScrl};
    for (std::size_t i = 0; i < m_LockPanes.size(); ++i) {
        auto* pane = new QLabel(statusBar());
        pane->setObjectName(QString::number(kIndicators[i]));
        pane->setAlignment(Qt::AlignCenter);
        // As wide as its text, whether it shows or not, so the panes never move.
        const QString text = LoadFrameString(kIndicators[i]);
        pane->setProperty("indicatorText", text);
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) +
                            2 * pane->fontMetrics().averageCharWidth());
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(pane);
        m_LockPanes[i] = pane;
    }
    qApp->installEventFilter(this);
    UpdateLockKeyPanes();
}

QLabel* CMainFrame::LockKeyPane(int indicator) const
{
    for (QLabel* pane : m_LockPanes)
        if (pane != nullptr && pane->objectName() == QString::number(indicator))
            return pane;
    return nullptr;
}

void CMainFrame::UpdateLockKeyPanes()
{
    const platform::SLockKeys locks = platform::ReadLockKeys().value_or(m_CountedLocks);
    const bool on[] = {locks.caps, locks.num, locks.scroll};
    for (std::size_t i = 0; i < m_LockPanes.size(); ++i) {
        QLabel* pane = m_LockPanes[i];
        const QString text = on[i] ? pane->property("indicatorText").toString() : QString();
        if (pane->text() != text)
            pane->setText(text);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Each key reaches the program once through its window, and then its widgets
        // one after another: only the window's delivery counts.
        if (qobject_cast<QWindow*>(watched) != nullptr) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
                switch (key->key()) {
                case Qt::Key_CapsLock:
                    m_CountedLocks.caps = !m_CountedLocks.caps;
                    break;
                case Qt::Key_NumLock:
                    m_CountedLocks.num = !m_CountedLocks.num;
                    break;
                case Qt::Key_ScrollLock:
                    m_CountedLocks.scroll = !m_CountedLocks.scroll;
                    break;
                default:
                    break;
                }
            }
            UpdateLockKeyPanes();
        }
        break;
    case QEvent::ApplicationStateChange:
        UpdateLockKeyPanes();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

CQV518KView* CMainFrame::AddDocumentWindow(std::unique_ptr<CQV518KDoc> doc)
{
    auto* child = new CChildFrame(std::move(doc));
    m_Mdi->addSubWindow(child);
    connect(child, &QObject::destroyed, this, &CMainFrame::CloseToolWindowsAfterLastDesign);
    child->setWindowIcon(windowIcon());
    // Design windows open maximised, filling the work area, so that the status bars show
    // their panes whole; a restored window keeps the child frame's own size.
    child->showMaximized();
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
    settings.snapX2 = m_App.m_SnapX2;
    settings.snapGridline = m_App.m_SnapGridline;
    settings.snapPoint = m_App.m_SnapPoint;
    settings.snapOutline = m_App.m_SnapOutline;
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

void CMainFrame::UpdateWindowMenu()
{
    for (QAction* a : m_WindowListActions)
        delete a;
    m_WindowListActions.clear();
    const auto windows = m_Mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_WindowListActions.push_back(m_WindowMenu->addSeparator());
    const QMdiSubWindow* active = m_Mdi->activeSubWindow();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        // "&1 name" to "&9 name", then plain numbers; an "&" of the name is shown as it is.
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = (n <= 9 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(n).arg(title);
        QAction* item = m_WindowMenu->addAction(text);
        item->setObjectName(QStringLiteral("window%1").arg(n));
        // Only the active design carries a mark: the others are no toggles and show no
        // box, as a desktop's window list reads.
        item->setCheckable(w == active);
        item->setChecked(w == active);
        const QPointer<QMdiSubWindow> target(w);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                m_Mdi->setActiveSubWindow(target);
        });
        m_WindowListActions.push_back(item);
    }
}

void CMainFrame::CascadeDesignWindows()
{
    const auto windows = m_Mdi->subWindowList(QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    QMdiSubWindow* active = m_Mdi->activeSubWindow();
    for (QMdiSubWindow* w : windows) {
        if (w->isMaximized() || w->isMinimized())
            w->showNormal();
    }
    // Restored, the windows give the menu bar back its room: the area is measured after.
    layout()->activate();
    // The whole area: scroll bars shown for the windows as they were go once these fit.
    const QRect area(QPoint(0, 0), m_Mdi->contentsRect().size());
    // Each window one title bar right of and below the one behind it, the active one in
    // front. All are of one size: the area less the steps, but never below two thirds of
    // it, so that a design stays workable; when the steps run out they start again at the
    // corner.
    const int step = std::max(
        8, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
    const auto count = static_cast<int>(windows.size());
    const int width = std::max(area.width() * 2 / 3, area.width() - (count - 1) * step);
    const int height = std::max(area.height() * 2 / 3, area.height() - (count - 1) * step);
    const int round = 1 + std::min((area.width() - width) / step, (area.height() - height) / step);
    std::vector<QMdiSubWindow*> ordered(windows.begin(), windows.end());
    if (active != nullptr) {
        std::erase(ordered, active);
        ordered.push_back(active);
    }
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* w = ordered[static_cast<size_t>(i)];
        const int k = i % round;
        w->setGeometry(area.left() + k * step, area.top() + k * step, width, height);
        w->raise();
    }
    if (active != nullptr)
        m_Mdi->setActiveSubWindow(active);
}

bool CMainFrame::OpenRecoveredCopy(const QString& path)
{
    return OpenDesign(path, true) != nullptr;
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    return OpenDesign(path, false) != nullptr;
}

CQV518KView* CMainFrame::OpenDesign(const QString& path, bool recoveredCopy)
{
    // Two designs of one file name may not be open at once, even from different
    // folders: a window is known by its title, and so is its autosave copy.
    const QString name = platform::TitleOf(path);
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        const auto* child = qobject_cast<CChildFrame*>(w);
        if (child != nullptr && child->GetDocument().GetTitle() == name) {
            AfxMessageBox(FormatMessageText(startup::LoadStartupString(startup::kIdsSameNameOpen),
                                            {child->GetDocument().GetTitle()}),
                          MB_OK);
            return nullptr;
        }
    }

    auto doc = std::make_unique<CQV518KDoc>();
    // The read's progress window stays up until the design's window has drawn its first
    // picture, which takes seconds for a large design: what the progress window covered
    // is then painted by a copy of that picture instead of staying black meanwhile.
    const platform::CScopedProgressWindowHold hold;
    // The document's open reports every failure itself; an error that ends it opens
    // nothing and leaves the designs already open as they are.
    bool opened = false;
    if (!RunCommandGuarded([&] { opened = doc->OnOpenDocument(path); }) || !opened)
        return nullptr;
    // The framework's last open step; an empty ".emb" opened as a new design also takes
    // the file's name (an ".ema" never enters the recent-file list).
    doc->SetPathName(path);
    doc->SetModifiedFlag(false);
    // Where a box the open asked has closed, the windows are painted before the design
    // window comes, whose drawing would keep that place unpainted.
    platform::PaintWindowsNow();
    CQV518KView* view = AddDocumentWindow(std::move(doc));
    if (recoveredCopy) {
        view->Document().SetRecoveredCopy(path);
        view->Document().SetModifiedFlag(true);
    }
    // Laid out at its final size (the rulers and scroll bars take their room through
    // posted layout requests) and drawn now, shown or behind the others, behind the
    // progress window: the paint after the window closes only copies the picture. A
    // recovered copy's design that draws lets its copy go now, one whose drawing fails
    // keeps it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    view->UpdateBackBuffer();
    return view;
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
        // A page a fault cut short is no printout.
        if (!view->PrintPage(writer))
            return false;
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
