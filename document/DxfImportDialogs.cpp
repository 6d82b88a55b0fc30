#include "document/DxfImportDialogs.h"

#include "document/DocumentStrings.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/DialogUnits.h"
#include "platform/MessageBox.h"

#include <QBitmap>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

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

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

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
    Place(new QCheckBox(LoadDocumentString(kIdsDxfImportOutlinesAreConnectedAutomaticall), this),
          IDC_CONNECT_AUTO, 113, 118, 185, 13);

    connect(ok, &QPushButton::clicked, this, &CLayerSelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLayerSelDlg::reject);
    connect(selectAll, &QPushButton::clicked, this, &CLayerSelDlg::SelectAllLayers);
    DoDataExchange(false);
}

CLayerSelDlg::~CLayerSelDlg() = default;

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
    const short status = m_Dxf.ReadFile(path);
    if (status < 0)
        return status;
    double unit = 0.025;
    CShapeList shapes;
    const short converted = m_Dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes);
    if (converted < 0)
        return converted;
    // The reader's warnings are shown by the import itself, not here.
    return shapes.empty() ? static_cast<short>(CDXF::kNoData) : short{0};
}

void CLayerSelDlg::GetSelectedLayers(QStringList& names, std::vector<DWORD>& colours) const
{
    names = m_SelLayers;
    colours = m_Colours;
}

void CLayerSelDlg::showEvent(QShowEvent* event)
{
    // Filled once, when the dialog first comes up, as its initialisation does.
    if (!m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CLayerSelDlg::OnInitDialog()
{
    DoDataExchange(false);
    m_Dxf.GetLayerNames(m_LayerNames);
    m_Dxf.GetShapeColours(m_Colours);
    FillLayerList(m_LayerNames);
    FillColourList(m_Colours);
    SelectAllLayers();
    return false;
}

void CLayerSelDlg::SelectAllLayers()
{
    for (int i = 0; i < m_LayerList->count(); ++i)
        m_LayerList->item(i)->setSelected(true);
    if (m_LayerList->count() > 0)
        m_LayerList->setCurrentItem(m_LayerList->item(0), QItemSelectionModel::NoUpdate);
    m_LayerList->setFocus();
}

void CLayerSelDlg::FillLayerList(const QStringList& names)
{
    m_LayerList->clear();
    for (const QString& name : names) {
        const QStringList one{name};
        double unit = 0.025;
        CShapeList shapes;
        if (m_Dxf.ConvertToShapes(&one, &m_Colours, true, true, &unit, shapes) == CDXF::kNoData)
            continue;
        QImage image(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(image);
            dc.FillSolidRect(0, 0, kPreviewSize, kPreviewSize, RGB(255, 255, 255));
            dc.Rectangle(0, 0, kPreviewSize, kPreviewSize);
            DrawShapeListScaled(&dc, shapes, CRect(5, 5, 123, 123), CDXF::GetShapesRect(shapes));
        }
        m_LayerList->addItem(new QListWidgetItem(MaskedIcon(image), name));
    }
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
    QStringList layers;
    for (int i = 0; i < m_LayerList->count(); ++i) {
        if (m_LayerList->item(i)->isSelected())
            layers.append(m_LayerList->item(i)->text());
    }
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
