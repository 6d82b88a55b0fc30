/*
 * Lets the user choose a machine model, the display colours and a reference point, and draws the
 * result as a preview. The caller first passes its selection and colours through SetDisplayInfo;
 * OnInitDialog then fills the combo and selects the current machine. From there each change goes
 * into the public members, and DrawPreview paints from them. The combo items carry indices into
 * g_MachineTable, and m_nMachineIndex is the one in effect, with 0 for no machine. OnOK updates
 * the order of the machine list, and the caller reads the choices from the members afterwards.
 */
#include "frame/dialogs/HoopSettingDlg.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/Hoop.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "platform/DC.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using dialogs::Place;

namespace {

// The type code of the machines for which choosing the model preselects Original Position instead
// of Center.
constexpr int kOriginalPositionType = 130;

QColor ToQColor(COLORREF c)
{
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red; going through the three
    // components keeps red and blue from being swapped.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

bool ShowsSewingArea(const CMachine& machine)
{
    return machine.HasSewingArea();
}

} // namespace

CHoopSettingDlg::CHoopSettingDlg(const std::array<COLORREF, 16>& customColors, QWidget* parent)
    : CDialog(parent), m_CustomColors(customColors)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsHoopSettingMachineModelSetting));
    // The combo's padded columns line up in a fixed-pitch font.
    QFont font(QStringLiteral("Courier New"));
    // The hint makes Qt choose another typewriter face where Courier New is not installed, so the
    // space-padded columns still line up.
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    // The right-hand column as wide as its longest text needs in that face; the OK and
    // Cancel buttons right of it.
    const QFontMetrics metrics(font);
    const int base = dialogs::DialogBaseUnits().width();
    const auto units = [&](std::initializer_list<UINT> ids, int least, int padding) {
        int widest = 0;
        for (const UINT id : ids)
            widest = std::max(widest, metrics.horizontalAdvance(LoadFrameString(id)));
        // Four horizontal dialog units make one base width, and the division rounds up so the text
        // is never cut: 100 pixels at a base of 7 give 406 / 7 = 58 units. Padding is added after
        // that, and least is the lower bound.
        return std::max(least, (widest * 4 + base - 1) / base + padding);
    };
    const int bw = units({kIdsCommonSewingArea, kIdsHoopSettingOtherArea, kIdsHoopSettingCenterLine,
                          kIdsHoopSettingOriginalPosition, kIdsHoopSettingReset},
                         88, dialogs::kButtonPadding);
    const int rw = units({kIdsHoopSettingOriginalPosition, kIdsHoopSettingCenter, kIdsHoopSettingUpperLeft},
                         90, dialogs::kCheckPadding);
    // The column holds both buttons and radios, so the wider of the two sets it, with 6 units of
    // margin on either side. At the least widths, 88 and 90, it is 102 units; OK then starts at
    // 272, and 272 + 50 + 7 = 329 still fits the minimum width of 330.
    const int cw = std::max(bw, rw) + 12;
    const int okx = 164 + cw + 6;
    const int okw = units({kIdsCommonOK, kIdsCommonCancel}, 50, dialogs::kButtonPadding);
    const int width = std::max(330, okx + okw + 7);
    setFixedSize(dialogs::DialogRect(0, 0, width, 230).size());
    Place(new QGroupBox(LoadFrameString(kIdsHoopSettingMachineModelName), this), 0, 7, 4, width - 14, 44);
    Place(new QPushButton(LoadFrameString(kIdsHoopSettingSortByMachineModelName), this), IDC_SORT, 14, 14,
          130, 13);
    m_MachineCombo = Place(new QComboBox(this), IDC_MACHINE, 14, 30, width - 28, 14);
    Place(new QGroupBox(LoadFrameString(kIdsCommonPreview), this), 0, 7, 52, 150, 150);
    m_PreviewFrame = Place(new QLabel(this), IDC_PREVIEW, 14, 62, 136, 132);
    m_PreviewFrame->setFrameShape(QFrame::Box);
    Place(new QGroupBox(LoadFrameString(kIdsHoopSettingChangeColor), this), 0, 164, 52, cw, 100);
    Place(new QPushButton(LoadFrameString(kIdsCommonSewingArea), this), IDC_SEWING_AREA_COLOR, 170, 62, bw,
          13);
    Place(new QPushButton(LoadFrameString(kIdsHoopSettingOtherArea), this), IDC_OTHER_AREA_COLOR, 170, 79, bw,
          13);
    Place(new QPushButton(LoadFrameString(kIdsHoopSettingCenterLine), this), IDC_CENTER_LINE_COLOR, 170, 96,
          bw, 13);
    Place(new QPushButton(LoadFrameString(kIdsHoopSettingOriginalPosition), this),
          IDC_ORIGINAL_POSITION_COLOR, 170, 113, bw, 13);
    Place(new QPushButton(LoadFrameString(kIdsHoopSettingReset), this), IDC_RESET, 170, 132, bw, 13);
    // The radios start below the group's title and the frame line drawn through it.
    Place(new QGroupBox(LoadFrameString(kIdsHoopSettingReferencePoint), this), 0, 164, 156, cw, 51);
    m_Radios[0] = Place(new QRadioButton(LoadFrameString(kIdsHoopSettingOriginalPosition), this),
                        IDC_ORIGINAL_POSITION, 170, 169, rw, 10);
    m_Radios[1] =
        Place(new QRadioButton(LoadFrameString(kIdsHoopSettingCenter), this), IDC_CENTER, 170, 181, rw, 10);
    m_Radios[2] = Place(new QRadioButton(LoadFrameString(kIdsHoopSettingUpperLeft), this), IDC_UPPER_LEFT,
                        170, 193, rw, 10);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : m_Radios)
        group->addButton(radio);
    AddOkCancel(okx, 160, okw, 14, 4);

    // The activated signal comes from the user's choice alone, so refilling the combo or setting
    // its index in code does not run OnSelchangeMachine.
    connect(m_MachineCombo, &QComboBox::activated, this, &CHoopSettingDlg::OnSelchangeMachine);
    // The list is created anew before the combo is filled from it; FillMachineCombo then selects
    // the machine that was chosen before the sort.
    connect(Button(IDC_SORT), &QPushButton::clicked, this, [this] {
        CreateMachineList();
        FillMachineCombo();
    });
    connect(Button(IDC_SEWING_AREA_COLOR), &QPushButton::clicked, this,
            [this] { ChooseColour(m_SewingAreaColor); });
    connect(Button(IDC_OTHER_AREA_COLOR), &QPushButton::clicked, this,
            [this] { ChooseColour(m_OtherAreaColor); });
    connect(Button(IDC_CENTER_LINE_COLOR), &QPushButton::clicked, this,
            [this] { ChooseColour(m_CenterLineColor); });
    connect(Button(IDC_ORIGINAL_POSITION_COLOR), &QPushButton::clicked, this,
            [this] { ChooseColour(m_OriginalPositionColor); });
    connect(Button(IDC_RESET), &QPushButton::clicked, this, [this] {
        m_SewingAreaColor = kSewingAreaDefault;
        m_OtherAreaColor = kOtherAreaDefault;
        m_CenterLineColor = kCenterLineDefault;
        m_OriginalPositionColor = kOriginalPositionDefault;
        DrawPreview();
    });
    // The clicked signal is not sent by setChecked, so ExchangeOut can set the radios without
    // writing back into m_nReference.
    for (int i = 0; i < 3; ++i)
        connect(m_Radios[i], &QRadioButton::clicked, this, [this, i] { m_nReference = i; });
}

CHoopSettingDlg::~CHoopSettingDlg() = default;

void CHoopSettingDlg::SetDisplayInfo(CMachineSelecter* selection, COLORREF sewingArea, COLORREF centerLine,
                                     COLORREF otherArea, COLORREF originalPosition)
{
    m_pSelection = selection;
    m_SewingAreaColor = sewingArea;
    m_CenterLineColor = centerLine;
    m_OtherAreaColor = otherArea;
    m_OriginalPositionColor = originalPosition;
    if (selection == nullptr)
        return;
    // The corner is taken before LoadMachineTable and given back after it, so the hoop stays where
    // the document had it.
    const CPoint upperLeft(selection->m_Hoop.m_Left, selection->m_Hoop.m_Top);
    LoadMachineTable();
    selection->MoveHoopTo(upperLeft.x, upperLeft.y, kHoopRefUpperLeft);
}

int CHoopSettingDlg::GetReferencePoint() const
{
    return m_nReference >= 0 && m_nReference <= 2 ? m_nReference + 1 : 0;
}

bool CHoopSettingDlg::FillMachineCombo()
{
    QStringList names;
    if (!ReadMachineList(names))
        return false;
    // The empty name goes in front of the list and becomes the item for no machine.
    names.prepend(QString());
    // The table index is remembered rather than the row, because the order of the rows may have
    // changed. On the first fill there is no current item, so the selection is left at -1 for
    // OnInitDialog to set.
    const QVariant remembered = m_MachineCombo->currentData();
    m_MachineCombo->clear();
    for (const QString& name : names) {
        int index = 0;
        for (std::size_t i = 0; i < g_MachineTable.size(); ++i) {
            if (g_MachineTable[i].m_ModelName == name) {
                index = static_cast<int>(i);
                break;
            }
        }
        QString text;
        if (!name.isEmpty()) {
            const CMachine& machine = g_MachineTable[static_cast<std::size_t>(index)];
            // The sewing area starts at column 23 and the stitch count at column 39. A name of 10
            // letters gets 13 spaces; leftJustified does not cut, so a name longer than 23 pushes
            // the rest of its row to the right.
            text = name.leftJustified(23, QLatin1Char(' ')) + machine.m_SewingAreaText;
            text = text.leftJustified(39, QLatin1Char(' ')) + LoadFrameString(kIdsHoopSettingStitches) +
                   QString::asprintf("%d", machine.GetMaxStitchCount());
        }
        m_MachineCombo->addItem(text, index);
    }
    m_MachineCombo->setCurrentIndex(remembered.isValid() ? m_MachineCombo->findData(remembered) : -1);
    return true;
}

void CHoopSettingDlg::OnInitDialog()
{
    if (!FillMachineCombo())
        return;
    // A missing selection counts as no machine. The other-area colour is then disabled, since
    // without a machine the preview is filled with the sewing area colour alone.
    const int current = m_pSelection != nullptr ? m_pSelection->GetMachineIndex() : 0;
    if (current < 1) {
        Button(IDC_OTHER_AREA_COLOR)->setEnabled(false);
        m_MachineCombo->setCurrentIndex(m_MachineCombo->findData(0));
    } else {
        m_nMachineIndex = current;
        m_MachineCombo->setCurrentIndex(m_MachineCombo->findData(current));
        Button(IDC_OTHER_AREA_COLOR)->setEnabled(true);
    }
    // Overwrites a reference point assigned before the dialog is shown; Center is the starting
    // choice.
    m_nReference = 1;
    ExchangeOut();
    DrawPreview();
}

void CHoopSettingDlg::ExchangeOut()
{
    for (int i = 0; i < 3; ++i)
        m_Radios[i]->setChecked(m_nReference == i);
}

void CHoopSettingDlg::OnSelchangeMachine()
{
    m_nMachineIndex = m_MachineCombo->currentData().toInt();
    Button(IDC_OTHER_AREA_COLOR)->setEnabled(m_nMachineIndex != 0);
    const CMachine& machine = g_MachineTable.at(static_cast<std::size_t>(m_nMachineIndex));
    // Choosing a model replaces a reference point picked earlier: 0 for machines of type 130, 1
    // for the others.
    m_nReference = machine.GetTypeCode() == kOriginalPositionType ? 0 : 1;
    ExchangeOut();
    DrawPreview();
}

void CHoopSettingDlg::ChooseColour(COLORREF& colour)
{
    // Qt keeps one set of custom colours for all its colour dialogs, so this dialog's sixteen are
    // loaded before each use. They are copied back after a confirmed choice; a cancel leaves both
    // the colour and m_CustomColors as they were.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(m_CustomColors[static_cast<std::size_t>(i)]));
    const QColor chosen = QColorDialog::getColor(ToQColor(colour), this);
    if (chosen.isValid()) {
        colour = ToColorRef(chosen);
        for (int i = 0; i < 16; ++i)
            m_CustomColors[static_cast<std::size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
    }
    DrawPreview();
}

void CHoopSettingDlg::DrawPreview()
{
    const CMachine& machine = g_MachineTable.at(static_cast<std::size_t>(m_nMachineIndex));
    const QSize size = m_PreviewFrame->size();
    m_Preview = QImage(size, QImage::Format_RGB32);
    m_Preview.fill(Qt::white);
    CDC dc(m_Preview);
    CRect client(1, 1, size.width() - 1, size.height() - 1);
    // Without a machine, or with one that has no sewing area, the frame is one flat colour and no
    // hoop is drawn.
    const bool area = m_nMachineIndex != 0 && ShowsSewingArea(machine);
    dc.FillSolidRect(client, area ? m_OtherAreaColor : m_SewingAreaColor);
    if (area) {
        client.InflateRect(-5, -5);
        const CPoint upperLeft = machine.GetUpperLeft(0.025);
        const CPoint lowerRight = machine.GetLowerRight(0.025);
        const CPoint home = machine.GetOriginalPosition(0.025);
        CHoop hoop;
        hoop.m_Left = upperLeft.x;
        hoop.m_Top = upperLeft.y;
        hoop.m_Right = lowerRight.x;
        hoop.m_Bottom = lowerRight.y;
        hoop.m_HomeX = home.x;
        hoop.m_HomeY = home.y;
        const CRect r = hoop.GetRect();
        // The smaller ratio makes the whole hoop fit with its proportions kept. A hoop of 4000 by
        // 2000 in a client of 400 by 300 gives min(0.1, 0.15) = 0.1, and its left edge lands 200
        // pixels left of the client's centre. The lower bound of 1 prevents a division by zero for
        // a hoop without extent.
        const double scale = std::min(static_cast<double>(client.Width()) / std::max(1, r.Width()),
                                      static_cast<double>(client.Height()) / std::max(1, r.Height()));
        const CPoint hc = r.CenterPoint();
        const CPoint pc = client.CenterPoint();
        const auto mapX = [&](int v) {
            return static_cast<int>(static_cast<short>((v - hc.x) * scale + pc.x));
        };
        const auto mapY = [&](int v) {
            return static_cast<int>(static_cast<short>((v - hc.y) * scale + pc.y));
        };
        CHoop mapped;
        mapped.m_Left = mapX(hoop.m_Left);
        mapped.m_Top = mapY(hoop.m_Top);
        mapped.m_Right = mapX(hoop.m_Right);
        mapped.m_Bottom = mapY(hoop.m_Bottom);
        mapped.m_HomeX = mapX(hoop.m_HomeX);
        mapped.m_HomeY = mapY(hoop.m_HomeY);
        // The area is painted before the marks, which would otherwise be covered by it.
        mapped.DrawArea(&dc, m_SewingAreaColor);
        mapped.DrawMarks(&dc, m_CenterLineColor, m_OriginalPositionColor);
    }
    m_PreviewFrame->setPixmap(QPixmap::fromImage(m_Preview));
}

void CHoopSettingDlg::OnOK()
{
    CMachineSelecter chosen;
    // A temporary selection turns the index into a model name, so the document's own selection
    // stays untouched. With an empty name the list order is left alone, and the dialog ends with
    // IDOK either way.
    chosen.SelectMachine(m_nMachineIndex, 0.025);
    const QString name = chosen.GetModelName();
    if (!name.isEmpty())
        MoveMachineToListHead(name);
    EndOk();
}
