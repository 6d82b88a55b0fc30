/*
 * Supplies icons that hold one shared picture and scale it whenever they are drawn, instead of
 * storing a pixmap for each size. Painting asks for a pixmap in device pixels, which is fitted to
 * the size and, for a mode other than normal, passed through the style. A QIcon owns its engine,
 * and a clone shares the pixels through the implicit sharing of QImage.
 */
#include "machineio/dialogs/PreviewIcon.h"

#include "platform/DrawingGuard.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

class PreviewIconEngine : public QIconEngine
{
public:
    explicit PreviewIconEngine(QImage picture) : m_picture(std::move(picture)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The list's painter, whatever a fault left undone, is put back as it was.
        painter->save();
        m_DrawingGuard.Run([&] {
            // On a screen with ratio 2, a cell of 16 by 16 asks for 32 by 32 pixels, so the
            // picture stays sharp.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
            painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
        });
        painter->restore();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Keeps the proportions and never enlarges: a 128 by 128 picture gives 100 by 100 for a
        // request of 200 by 100, and 128 by 128 for 256 by 256.
        return m_picture.size().scaled(size, Qt::KeepAspectRatio).boundedTo(m_picture.size());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize drawn = actualSize(size, mode, state);
        QPixmap shown =
            QPixmap::fromImage(drawn == m_picture.size()
                                   ? m_picture
                                   : m_picture.scaled(drawn, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Disabled and selected pictures look as the style makes any icon's pictures look.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
        }
        return shown;
    }

    QIconEngine* clone() const override { return new PreviewIconEngine(m_picture); }
    QString key() const override { return QStringLiteral("PreviewIconEngine"); }
    bool isNull() override { return m_picture.isNull(); }

private:
    QImage m_picture;
    CDrawingGuard m_DrawingGuard;
};

} // namespace

QIcon PreviewIcon(const QImage& picture)
{
    return QIcon(new PreviewIconEngine(picture));
}
