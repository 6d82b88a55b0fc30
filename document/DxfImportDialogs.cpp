#include "document/DxfImportDialogs.h"

#include "document/DocumentStrings.h"
#include "model/ScaledPreview.h"
#include "platform/BackgroundJob.h"
#include "platform/DC.h"
#include "platform/DialogUnits.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform/WorkProgress.h"

#include <QBitmap>
#include <QCache>
#include <QCheckBox>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace {

// Dialog units of the interface font (platform/DialogUnits.h).
QRect DialogRect(int x, int y, int w, int h)
{
    return dialogunits::ToPixels(x, y, w, h);
}

QString ControlName(int id)
{
    return QString::number(id);
}

template <class Widget> Widget* Place(Widget* widget, int id, int x, int y, int w, int h)
{
    widget->setObjectName(ControlName(id));
    widget->setGeometry(DialogRect(x, y, w, h));
    return widget;
}

// An image with its white pixels transparent, as an image list with a white mask
// colour keeps it.
QIcon MaskedIcon(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    return QIcon(pixmap);
}

// A layer's item shows at most this many characters of its name, the item's text an
// ellipsis after them: no cell shows more than a few dozen, and laying out a name a
// drawing may hold (a megabyte on one line) costs the list seconds each time it is
// measured or painted. The whole name is the item's data (kLayerNameRole), for the
// choice.
constexpr qsizetype kShownNameLength = 255;
constexpr int kLayerNameRole = Qt::UserRole;

QString ShownLayerName(const QString& name)
{
    if (name.size() <= kShownNameLength)
        return name;
    // Never half of a character beyond the basic plane.
    const qsizetype length =
        name.at(kShownNameLength - 1).isHighSurrogate() ? kShownNameLength - 1 : kShownNameLength;
    return name.left(length) + QChar(0x2026);
}

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// A layer's shapes as its preview draws them: converted at the unit (millimetres per
// model unit) as its open converts them, and whether they alone would make more than the
// design has room for: -1 until the marks' count (CLayerMarkCount) has counted them on
// its thread and handed the mark to the interface thread, which alone reads and writes
// it; the shapes are not changed once the list holds them, and the threads that draw
// and count them only read them.
struct CLayerPreviewData
{
    CShapeList shapes;
    double unit = 0.0;
    int overLimit = -1;
};

// What the lists show of a drawing: made off the interface thread (by the read's
// worker), filled in as the dialog first shows.
struct CLayerLists
{
    // A layer that draws, with its preview when it is drawn already.
    struct CListed
    {
        QString name;
        std::shared_ptr<CLayerPreviewData> layer;
        QImage drawn;
    };
    // The settings the layers were converted with.
    CDxfOpenSettings open;
    // Every layer of the drawing, and the colours of its shapes.
    QStringList names;
    std::vector<DWORD> colours;
    // The layers that draw, in the list's order.
    std::vector<CListed> listed;
};

namespace {

bool Stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load();
}

// A layer's preview as drawn, before any mark: its shapes fitted into the frame on
// white, at a cost the preview's pixels bound. Null when stopped first.
QImage DrawLayerImage(const CLayerPreviewData& layer, const std::atomic<bool>* stop)
{
    constexpr int size = CLayerSelDlg::kPreviewSize;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        dc.FillSolidRect(0, 0, size, size, RGB(255, 255, 255));
        dc.Rectangle(0, 0, size, size);
        // The stop is read every few thousand shapes the drawing walks.
        std::size_t walked = 0;
        const auto stopped = [stop, &walked] {
            return ++walked % 4096 == 0 && stop->load(std::memory_order_relaxed);
        };
        DrawShapeListPreview(&dc, layer.shapes, CRect(5, 5, 123, 123), CDXF::GetShapesRect(layer.shapes),
                             nullptr,
                             stop != nullptr ? std::function<bool()>(stopped) : std::function<bool()>());
    }
    return Stopped(stop) ? QImage() : image;
}

// The preview as the list shows it: white transparent and, for a layer known to be over
// the limit of a design, crossed out (the mark put on a copy of what was drawn).
QIcon LayerIcon(const QImage& drawn, bool over)
{
    if (!over)
        return MaskedIcon(drawn);
    constexpr int size = CLayerSelDlg::kPreviewSize;
    QImage marked = drawn.copy();
    {
        CDC dc(marked);
        DrawOverLimitMark(&dc, CRect(1, 1, size - 1, size - 1));
    }
    return MaskedIcon(marked);
}

// A drawn preview and the icons made of it, plain and crossed out, each made when the
// list first paints it so.
struct CDrawnPreview
{
    QImage image;
    QIcon plain;
    QIcon marked;
};

// The previews of one filling of the list drawn last, a bounded number of them; each
// preview is known by its own number. `ask` asks for one not drawn (set while the
// dialog's drawing of previews is there). Interface thread only.
struct CPreviewCache
{
    static constexpr int kKept = 128;
    QCache<quint64, CDrawnPreview> drawn{kKept};
    quint64 next = 0;
    // The frame alone: what a preview not drawn yet shows.
    QIcon blank;
    std::function<void(quint64, const std::shared_ptr<CLayerPreviewData>&)> ask;
};

// The icon of a layer's item: its preview is drawn from the layer's shapes off the
// interface thread, only the ones drawn last are kept, and one the list paints before
// it is drawn shows its empty frame and is asked for, so a drawing of many layers
// neither waits for nor holds a picture of each, and no paint waits for one. It gives
// what an icon of the drawn preview gives, with the mark the layer has when painted.
class CLayerPreviewEngine final : public QIconEngine
{
public:
    CLayerPreviewEngine(std::shared_ptr<CLayerPreviewData> layer, std::shared_ptr<CPreviewCache> cache,
                        quint64 key)
        : m_Layer(std::move(layer)), m_Cache(std::move(cache)), m_Key(key)
    {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize actual(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize)};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Preview().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Preview().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::ScaledPixmapHook) {
            auto& arg = *static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            arg.pixmap = Preview().pixmap(arg.size / arg.scale, arg.scale, arg.mode, arg.state);
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }
    QIconEngine* clone() const override { return new CLayerPreviewEngine(m_Layer, m_Cache, m_Key); }

private:
    // Made inside the list's paint event, which no exception may leave: without the
    // memory to make it, the preview stays blank.
    QIcon Preview() const
    {
        try {
            if (CDrawnPreview* drawn = m_Cache->drawn.object(m_Key)) {
                const bool over = m_Layer->overLimit == 1;
                QIcon& icon = over ? drawn->marked : drawn->plain;
                if (icon.isNull())
                    icon = LayerIcon(drawn->image, over);
                return icon;
            }
            if (m_Cache->ask)
                m_Cache->ask(m_Key, m_Layer);
            if (m_Cache->blank.isNull())
                m_Cache->blank = MaskedIcon(DrawLayerImage(CLayerPreviewData{}, nullptr));
            return m_Cache->blank;
        } catch (const std::exception&) {
            return QIcon();
        }
    }

    std::shared_ptr<CLayerPreviewData> m_Layer;
    std::shared_ptr<CPreviewCache> m_Cache;
    quint64 m_Key;
};

// What the lists show of the drawing, converted with the settings: every layer converted
// alone from one walk of the drawing, those that draw in the list's order (by name), and
// the previews of the first `drawnAhead` of them drawn. Long: on a worker, its stop
// heeded (the conversion heeds the drawing's own, CDXF::SetStop).
std::unique_ptr<CLayerLists> MakeLayerLists(CDXF& dxf, const CDxfOpenSettings& open, std::size_t drawnAhead,
                                            const std::atomic<bool>* stop)
{
    auto lists = std::make_unique<CLayerLists>();
    lists->open = open;
    dxf.GetLayerNames(lists->names);
    dxf.GetShapeColours(lists->colours);
    const QStringList& names = lists->names;
    std::vector<CDXF::CLayerShapes> layers =
        dxf.ConvertEachLayer(names, &lists->colours, open.millimetres, open.fitScale, open.unit);
    std::vector<qsizetype> shown;
    shown.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].status != CDXF::kNoData)
            shown.push_back(static_cast<qsizetype>(i));
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [&names](qsizetype a, qsizetype b) { return names[a] < names[b]; });
    lists->listed.reserve(shown.size());
    for (const qsizetype i : shown) {
        CDXF::CLayerShapes& converted = layers[static_cast<std::size_t>(i)];
        auto layer = std::make_shared<CLayerPreviewData>();
        layer->shapes = std::move(converted.shapes);
        layer->unit = converted.unit;
        lists->listed.push_back({names[i], std::move(layer), QImage()});
    }
    for (std::size_t i = 0; i < lists->listed.size() && i < drawnAhead && !Stopped(stop); ++i)
        lists->listed[i].drawn = DrawLayerImage(*lists->listed[i].layer, stop);
    return lists;
}

// How many previews the list can show at once, at most: a preview is as large as its
// item, so no more rows or columns than begin within the list's frame.
std::size_t PreviewsInView(const QListWidget& list)
{
    const QSize size = list.size();
    const int columns = size.width() / CLayerSelDlg::kPreviewSize + 1;
    const int rows = size.height() / CLayerSelDlg::kPreviewSize + 1;
    return static_cast<std::size_t>(std::min(columns * rows, CPreviewCache::kKept));
}

} // namespace

// The previews of one filling of the layer list: those the read drew, and each other
// one drawn when the list first paints it, on a job of its own (platform/BackgroundJob.h)
// in the order asked, handed to the list's cache and painted as it comes. Stop ends
// the drawing under way within a few thousand shapes and waits for that only; so does
// the end of the previews' owner.
class CLayerPreviews
{
public:
    explicit CLayerPreviews(QListWidget* list)
        : m_List(list), m_Cache(std::make_shared<CPreviewCache>()), m_Job(list)
    {
        m_Cache->ask = [this](quint64 key, const std::shared_ptr<CLayerPreviewData>& layer) {
            Ask(key, layer);
        };
    }
    ~CLayerPreviews()
    {
        Stop();
        m_Cache->ask = nullptr;
    }
    CLayerPreviews(const CLayerPreviews&) = delete;
    CLayerPreviews& operator=(const CLayerPreviews&) = delete;

    // The icon of a layer, its preview drawn already or not (null).
    QIcon Add(const std::shared_ptr<CLayerPreviewData>& layer, QImage drawn)
    {
        const quint64 key = m_Cache->next++;
        if (!drawn.isNull())
            m_Cache->drawn.insert(key, new CDrawnPreview{std::move(drawn), {}, {}});
        return QIcon(new CLayerPreviewEngine(layer, m_Cache, key));
    }

    // A mark known or forgotten: the previews painted again, as the marks now are.
    void Repaint() { m_List->viewport()->update(); }

    void Stop()
    {
        {
            const std::lock_guard lock(m_Queue.mutex);
            m_Queue.ended = true;
        }
        m_Queue.wake.notify_all();
        m_Job.Stop();
        const std::lock_guard lock(m_Queue.mutex);
        m_Queue.asked.clear();
        m_Queue.ended = false;
        m_Asked.clear();
        m_Started = false;
    }

private:
    using CAsked = std::pair<quint64, std::shared_ptr<const CLayerPreviewData>>;
    // The previews asked and not yet drawn, shared with the job's one run, which waits
    // for them until the previews' end.
    struct CQueue
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<CAsked> asked;
        bool ended = false;
    };

    void Ask(quint64 key, const std::shared_ptr<CLayerPreviewData>& layer)
    {
        if (!m_Asked.insert(key).second)
            return;
        {
            const std::lock_guard lock(m_Queue.mutex);
            m_Queue.asked.emplace_back(key, layer);
        }
        m_Queue.wake.notify_one();
        if (m_Started)
            return;
        // Without a thread the previews not drawn stay blank.
        m_Started = true;
        (void)m_Job.Start([this](const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
            Draw(stop, post);
        });
    }

    // The job's run: draws what is asked, in order, until the previews end.
    void Draw(const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post)
    {
        CQueue& queue = m_Queue;
        try {
            for (;;) {
                CAsked next;
                {
                    std::unique_lock lock(queue.mutex);
                    queue.wake.wait(lock, [&queue] { return queue.ended || !queue.asked.empty(); });
                    if (queue.ended)
                        return;
                    next = std::move(queue.asked.front());
                    queue.asked.pop_front();
                }
                QImage image = DrawLayerImage(*next.second, &stop);
                if (!image.isNull())
                    post([this, key = next.first, image = std::move(image)] { Drawn(key, image); });
            }
        } catch (const std::exception&) {
            // Without the memory to draw them, the previews not drawn stay blank.
        }
    }

    // On the interface thread: the preview kept and its item painted.
    void Drawn(quint64 key, const QImage& image)
    {
        try {
            m_Asked.erase(key);
            m_Cache->drawn.insert(key, new CDrawnPreview{image, {}, {}});
            Repaint();
        } catch (const std::exception&) {
            // Without the memory to keep it, it is asked for again when painted.
        }
    }

    QListWidget* m_List;
    std::shared_ptr<CPreviewCache> m_Cache;
    CQueue m_Queue;
    // Asked and not yet handed back, and whether the job's run was started (interface
    // thread).
    std::unordered_set<quint64> m_Asked;
    bool m_Started = false;
    platform::CBackgroundJob m_Job;
};

// The marks of one filling's layers, counted in the list's order on a job of their own
// (platform/BackgroundJob.h), so the dialog paints and answers meanwhile: the count of a
// drawing at the limit makes the limit's stitches (seconds). The layers are shared with
// the job, which only reads them; each mark is posted to the interface thread, set there
// and told by `marked` (the layer's number). Start counts them all again with other
// settings (the join chosen or not): every mark unknown again (told by `unmarked`), and a
// mark of the count before is dropped, its run stopped without waiting for it. Stop ends
// the count within an outline's grouping, between two joins or within a few needle
// points of a generation (CountDrawingDesign, CountJoinedDesign) and waits for that
// only; so does the end of the count's owner. A layer whose count fails (no memory)
// keeps no mark.
class CLayerMarkCount
{
public:
    using CLayers = std::vector<std::shared_ptr<CLayerPreviewData>>;

    CLayerMarkCount(QObject* context, CLayers layers, std::function<void(std::size_t)> marked,
                    std::function<void()> unmarked)
        : m_Layers(std::make_shared<const CLayers>(std::move(layers))), m_Marked(std::move(marked)),
          m_Unmarked(std::move(unmarked)), m_Job(context)
    {}
    ~CLayerMarkCount() { Stop(); }
    CLayerMarkCount(const CLayerMarkCount&) = delete;
    CLayerMarkCount& operator=(const CLayerMarkCount&) = delete;

    void Start(const CDxfOpenSettings& settings)
    {
        m_Job.Cancel();
        for (const auto& layer : *m_Layers)
            layer->overLimit = -1;
        if (m_Unmarked)
            m_Unmarked();
        // Without a thread the previews show no marks; the open counts for itself.
        (void)m_Job.Start([shared = m_Layers, settings, marked = m_Marked](
                              const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
            for (std::size_t i = 0; i < shared->size() && !stop.load(); ++i) {
                const CLayerPreviewData& layer = *(*shared)[i];
                try {
                    const bool over =
                        layer.unit > 0.0 && CDXF::PassesLimit(layer.shapes, layer.unit, settings, &stop);
                    if (stop.load())
                        return;
                    post([shared, marked, i, over] {
                        (*shared)[i]->overLimit = over ? 1 : 0;
                        marked(i);
                    });
                } catch (const std::exception&) {
                    // Without the memory to count it, the layer shows no mark.
                }
            }
        });
    }

    void Stop() { m_Job.Stop(); }
    bool AllKnown() const
    {
        return std::all_of(m_Layers->begin(), m_Layers->end(),
                           [](const auto& layer) { return layer->overLimit >= 0; });
    }

private:
    std::shared_ptr<const CLayers> m_Layers;
    std::function<void(std::size_t)> m_Marked;
    std::function<void()> m_Unmarked;
    platform::CBackgroundJob m_Job;
};

CLayerSelDlg::CLayerSelDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(ControlName(IDD));
    setWindowTitle(LoadDocumentString(kIdsDxfImportSelectImportLayers));
    setFixedSize(DialogRect(0, 0, 443, 136).size());

    auto* ok = Place(new QPushButton(LoadDocumentString(kIdsDocumentOK), this), IDOK, 311, 116, 50, 14);
    ok->setDefault(true);
    auto* cancel =
        Place(new QPushButton(LoadDocumentString(kIdsDocumentCancel), this), IDCANCEL, 368, 116, 50, 14);

    auto* layers = Place(new QListWidget(this), IDC_LAYER_LIST, 8, 8, 361, 101);
    layers->setViewMode(QListView::IconMode);
    layers->setIconSize(QSize(kPreviewSize, kPreviewSize));
    layers->setSortingEnabled(true);
    layers->setResizeMode(QListView::Adjust);
    layers->setMovement(QListView::Static);
    layers->setWordWrap(false);
    layers->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* colours = Place(new QListWidget(this), IDC_COLOUR_LIST, 374, 8, 61, 101);
    colours->setViewMode(QListView::ListMode);
    colours->setIconSize(QSize(kSwatchSize, kSwatchSize));
    colours->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* selectAll = Place(new QPushButton(LoadDocumentString(kIdsDxfImportSelectAll), this), IDC_SELECT_ALL,
                            30, 116, 72, 14);
    auto* connectAuto =
        Place(new QCheckBox(LoadDocumentString(kIdsDxfImportOutlinesAreConnectedAutomaticall), this),
              IDC_CONNECT_AUTO, 113, 118, 185, 13);

    connect(ok, &QPushButton::clicked, this, &CLayerSelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLayerSelDlg::reject);
    connect(selectAll, &QPushButton::clicked, this, &CLayerSelDlg::SelectAllLayers);
    connect(connectAuto, &QCheckBox::toggled, this, &CLayerSelDlg::OnConnectChanged);
    DoDataExchange(false);
}

// The count ends before the list it repaints does.
CLayerSelDlg::~CLayerSelDlg()
{
    StopLayerMarks();
}

void CLayerSelDlg::StopLayerMarks()
{
    if (m_Marks)
        m_Marks->Stop();
    if (m_Previews)
        m_Previews->Stop();
}

bool CLayerSelDlg::LayerMarksKnown() const
{
    return m_Marks == nullptr || m_Marks->AllKnown();
}

void CLayerSelDlg::DoDataExchange(bool save)
{
    m_ColourList = findChild<QListWidget*>(ControlName(IDC_COLOUR_LIST));
    m_LayerList = findChild<QListWidget*>(ControlName(IDC_LAYER_LIST));
    m_ConnectCheck = findChild<QCheckBox*>(ControlName(IDC_CONNECT_AUTO));
    if (save)
        m_ConnectAuto = m_ConnectCheck->isChecked();
    else
        m_ConnectCheck->setChecked(m_ConnectAuto);
}

short CLayerSelDlg::ReadDxfFile(const QString& path)
{
    m_Lists.reset();
    m_Path = path;
    // The read, its check and what the lists show run on the progress window's worker,
    // into the dialog's own drawing, which nothing shows yet; its Cancel stops them and
    // leaves no drawing.
    const CDxfOpenSettings open = m_Open;
    const std::size_t drawnAhead = PreviewsInView(*m_LayerList);
    short status = CDXF::kStopped;
    std::unique_ptr<CLayerLists> lists;
    const bool ran = platform::RunWithProgress(QFileInfo(path).fileName(), [&] {
        struct CUnstop
        {
            CDXF& dxf;
            ~CUnstop() { dxf.SetStop(nullptr); }
        } unstop{m_Dxf};
        m_Dxf.SetStop(platform::CurrentWorkStop());
        status = m_Dxf.ReadFile(path);
        if (status < 0)
            return;
        double unit = open.unit;
        CShapeList shapes;
        const short converted =
            m_Dxf.ConvertToShapes(nullptr, nullptr, open.millimetres, open.fitScale, &unit, shapes);
        if (converted < 0) {
            status = converted;
            return;
        }
        // The reader's warnings are shown by the import itself, not here.
        status = shapes.empty() ? static_cast<short>(CDXF::kNoData) : short{0};
        if (status < 0)
            return;
        shapes.clear();
        // What the lists show first, made here too, so the dialog opens with them.
        lists = MakeLayerLists(m_Dxf, open, drawnAhead, platform::CurrentWorkStop());
    });
    if (!ran || status == CDXF::kStopped) {
        m_Dxf.Clear();
        return CDXF::kStopped;
    }
    m_Lists = std::move(lists);
    return status;
}

void CLayerSelDlg::GetSelectedLayers(QStringList& names, std::vector<DWORD>& colours) const
{
    names = m_SelLayers;
    colours = m_Colours;
}

void CLayerSelDlg::setVisible(bool visible)
{
    // Filled once, as the dialog first comes up (its initialisation), before it shows:
    // with what the read made off the interface thread, so the dialog never shows as an
    // empty frame and paints at once.
    if (visible && !m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CLayerSelDlg::OnInitDialog()
{
    DoDataExchange(false);
    // The lists as the read made them, when it converted the layers as the dialog's
    // settings convert them; else made again, on the progress window's worker as the
    // read makes them (nothing to make without a drawing read).
    std::unique_ptr<CLayerLists> lists = std::move(m_Lists);
    if (!lists || lists->open.unit != m_Open.unit || lists->open.millimetres != m_Open.millimetres ||
        lists->open.fitScale != m_Open.fitScale) {
        const CDxfOpenSettings open = m_Open;
        const std::size_t drawnAhead = PreviewsInView(*m_LayerList);
        lists.reset();
        bool made = false;
        if (!m_Path.isEmpty()) {
            made = platform::RunWithProgress(QFileInfo(m_Path).fileName(), [&] {
                struct CUnstop
                {
                    CDXF& dxf;
                    ~CUnstop() { dxf.SetStop(nullptr); }
                } unstop{m_Dxf};
                m_Dxf.SetStop(platform::CurrentWorkStop());
                lists = MakeLayerLists(m_Dxf, open, drawnAhead, platform::CurrentWorkStop());
            });
        }
        // Cancelled, the lists stay empty: the dialog can only be cancelled too.
        if (!made || !lists) {
            lists = std::make_unique<CLayerLists>();
            lists->open = open;
        }
    }
    m_LayerNames = lists->names;
    m_Colours = lists->colours;
    FillLayerList(*lists);
    FillColourList(m_Colours);
    SelectAllLayers();
    return false;
}

void CLayerSelDlg::SelectAllLayers()
{
    // One range for the whole list: selecting item by item keeps a range for each, and
    // every later selection test walks them all.
    const int count = m_LayerList->count();
    if (count > 0) {
        const QAbstractItemModel* model = m_LayerList->model();
        m_LayerList->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(count - 1, 0)),
                                              QItemSelectionModel::Select);
        m_LayerList->setCurrentItem(m_LayerList->item(0), QItemSelectionModel::NoUpdate);
    }
    m_LayerList->setFocus();
}

void CLayerSelDlg::FillLayerList(CLayerLists& lists)
{
    StopLayerMarks();
    m_Marks.reset();
    m_LayerList->clear();
    m_Previews = std::make_unique<CLayerPreviews>(m_LayerList);
    // Put in in the list's own order, so each goes in at its end.
    CLayerMarkCount::CLayers counted;
    counted.reserve(lists.listed.size());
    for (CLayerLists::CListed& listed : lists.listed) {
        counted.push_back(listed.layer);
        auto* item = new QListWidgetItem(m_Previews->Add(listed.layer, std::move(listed.drawn)),
                                         ShownLayerName(listed.name));
        item->setData(kLayerNameRole, listed.name);
        m_LayerList->addItem(item);
    }
    // Each layer's preview painted again, with its mark, once its count ends, on the
    // interface thread. The list outlives the count (StopLayerMarks waits for it before
    // the list goes). The marks count the join as the check box chooses it.
    CLayerPreviews* previews = m_Previews.get();
    m_Marks = std::make_unique<CLayerMarkCount>(
        m_LayerList, std::move(counted), [previews](std::size_t) { previews->Repaint(); },
        [previews] { previews->Repaint(); });
    m_Open.connect = m_ConnectCheck->isChecked();
    m_Marks->Start(m_Open);
}

void CLayerSelDlg::OnConnectChanged(bool connect)
{
    // A join chosen or dropped changes what the open makes: every mark is counted again.
    if (m_Open.connect == connect)
        return;
    m_Open.connect = connect;
    if (m_Marks)
        m_Marks->Start(m_Open);
}

void CLayerSelDlg::FillColourList(const std::vector<DWORD>& colours)
{
    m_Filling = true;
    m_ColourList->clear();
    for (const DWORD colour : colours) {
        QImage swatch(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
        swatch.fill(ToRgb(colour));
        auto* item = new QListWidgetItem(MaskedIcon(swatch), QString());
        item->setData(Qt::UserRole, static_cast<uint>(colour));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // Each colour goes in at the top, so the list shows them in reverse order.
        m_ColourList->insertItem(0, item);
    }
    m_Filling = false;
}

void CLayerSelDlg::accept()
{
    // The selection read once, in the list's order: asking each item walks every range
    // of the selection.
    std::vector<int> rows;
    for (const QModelIndex& index : m_LayerList->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList layers;
    for (const int row : rows)
        layers.append(m_LayerList->item(row)->data(kLayerNameRole).toString());
    if (layers.isEmpty())
        return;
    std::vector<DWORD> colours;
    for (int i = 0; i < m_ColourList->count(); ++i) {
        const QListWidgetItem* item = m_ColourList->item(i);
        if (item->checkState() == Qt::Checked)
            colours.push_back(item->data(Qt::UserRole).toUInt());
    }
    if (colours.empty())
        return;
    m_SelLayers = layers;
    m_Colours = colours;
    DoDataExchange(true);
    m_Dxf.Clear();
    QDialog::accept();
}

void CLayerSelDlg::done(int result)
{
    // However the dialog ends, the marks' count ends with it, within a few needle points.
    StopLayerMarks();
    QDialog::done(result);
}

CImportDesignDlg::CImportDesignDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(ControlName(IDD));
    setWindowTitle(LoadDocumentString(kIdsDxfImportImportDesign));
    // The three buttons as wide as their texts need, the dialog as wide as the three.
    const QString overwriteText = LoadDocumentString(kIdsDxfImportOverwriteCurrentData);
    const QString importText = LoadDocumentString(kIdsDxfImportImportToTheCurrentDesign);
    const QString cancelText = LoadDocumentString(kIdsDocumentCancel);
    const int w1 = dialogunits::TextUnits({overwriteText}, 111, dialogunits::kButtonPadding);
    const int w2 = dialogunits::TextUnits({importText}, 123, dialogunits::kButtonPadding);
    const int w3 = dialogunits::TextUnits({cancelText}, 44, dialogunits::kButtonPadding);
    const int width = std::max(308, 6 + w1 + 9 + w2 + 8 + w3 + 7);
    setFixedSize(DialogRect(0, 0, width, 57).size());

    auto* text = new QLabel(LoadDocumentString(kIdsDxfImportThereAreSomeDataInCurrentDesignC), this);
    text->setGeometry(DialogRect(5, 8, width - 10, 24));
    text->setWordWrap(true);
    auto* overwrite = Place(new QPushButton(overwriteText, this), IDC_OVERWRITE, 6, 36, w1, 14);
    auto* import = Place(new QPushButton(importText, this), IDC_IMPORT, 6 + w1 + 9, 36, w2, 14);
    auto* cancel = Place(new QPushButton(cancelText, this), IDCANCEL, width - 7 - w3, 36, w3, 14);
    // The default button, never shown: Enter ends the dialog with OK.
    auto* ok = Place(new QPushButton(LoadDocumentString(kIdsDocumentOK), this), IDOK, 247, 1, 26, 9);
    ok->setDefault(true);
    ok->hide();

    connect(overwrite, &QPushButton::clicked, this, [this] {
        m_ImportMode = 0;
        accept();
    });
    connect(import, &QPushButton::clicked, this, [this] {
        m_ImportMode = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CImportDesignDlg::keyPressEvent(QKeyEvent* event)
{
    // A hidden default button takes no key of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
