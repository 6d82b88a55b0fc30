/*
 * Gives the drop-down list and the closed box the same look through one routine, PaintColourItem.
 * AddColour stores a colour under kColourRole; the delegate reads it from the model index for a
 * list row, and paintEvent reads it for the current item. Both run the drawing inside a guard.
 */
#include "controls/ColourCombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace colourcombo_detail {

constexpr int kColourRole = Qt::UserRole + 1;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// One item: a swatch over a quarter of the width, its text after it.
void PaintColourItem(QPainter& painter, const QRect& r, const QString& text, const QVariant& colour,
                     bool selected, bool enabled, const QPalette& palette)
{
    const QColor back = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor fore = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    painter.fillRect(r, back);
    // An item with no colour under the role gets its background only; its text is not drawn
    // either.
    if (!colour.isValid())
        return;
    const int w = r.width() / 4;
    // For an item at 0 that is 100 pixels wide, w is 25: the swatch covers 2 to 24 and the text
    // starts at 27. The max keeps the width from going negative in a very narrow item.
    const QRect swatch(r.left() + 2, r.top() + 2, std::max(0, r.left() + w - (r.left() + 2)), r.height() - 4);
    const QColor fill = enabled ? ToQColor(static_cast<COLORREF>(colour.toUInt()))
                                : palette.color(QPalette::Disabled, QPalette::Text);
    painter.setPen(enabled ? fore : fill);
    painter.drawText(QRect(r.left() + 2 + w, r.top(), r.width() - 2 - w, r.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.fillRect(swatch, fill);
    painter.setPen(QColor(0, 0, 0));
    // The pen adds a pixel at the right and bottom, so the rectangle is one smaller to keep the
    // frame on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

class CColourItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter is the list's: it is put back as it was, whatever the item's
        // drawing did before a fault.
        painter->save();
        m_DrawingGuard.Run([&] {
            PaintColourItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                            index.data(kColourRole), (option.state & QStyle::State_Selected) != 0,
                            (index.flags() & Qt::ItemIsEnabled) != 0, option.palette);
        });
        painter->restore();
    }

private:
    // A fault in one item's painting ends that item's paint only.
    mutable CDrawingGuard m_DrawingGuard;
};

} // namespace colourcombo_detail

using namespace colourcombo_detail;

CColourPickerCB::CColourPickerCB(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CColourItemDelegate(this));
}

CColourPickerCB::~CColourPickerCB() = default;

void CColourPickerCB::AddColour(const QString& text, COLORREF colour)
{
    const int before = count();
    addItem(text);
    // QComboBox refuses items beyond its maxCount; without this test the colour would then
    // overwrite that of the last item.
    if (count() > before)
        setItemData(count() - 1, QVariant::fromValue(static_cast<uint>(colour)), kColourRole);
}

COLORREF CColourPickerCB::ItemColour(int index) const
{
    // A stored black is 0 as well, so the result alone does not tell black from no colour.
    const QVariant v = itemData(index, kColourRole);
    return v.isValid() ? static_cast<COLORREF>(v.toUInt()) : 0;
}

void CColourPickerCB::paintEvent(QPaintEvent* /*event*/)
{
    m_DrawingGuard.Run([&] {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are emptied so that the style draws just the box; PaintColourItem fills
        // the field.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const int current = currentIndex();
        if (current >= 0)
            PaintColourItem(painter, field, itemText(current), itemData(current, kColourRole), false,
                            isEnabled(), palette());
    });
}
