#include "platform/DrawingGuard.h"
#include "platform/DC.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <stdexcept>

namespace {

// Records what the reporter is told, in place of the program's box, for its life.
struct RecordedReports
{
    RecordedReports()
    {
        previous =
            platform::SetInternalErrorReporter([this](platform::InternalErrorKind kind, const QString& what) {
                (kind == platform::InternalErrorKind::Drawing ? drawings : events) << what;
            });
    }
    ~RecordedReports()
    {
        // A report still queued is delivered to this recorder, not to the next test's.
        QCoreApplication::processEvents();
        platform::SetInternalErrorReporter(std::move(previous));
    }
    QStringList drawings;
    QStringList events;
    platform::InternalErrorReporter previous;
};

void Throwing()
{
    throw std::out_of_range("palette index 512");
}

} // namespace

// A drawing that fails on every repaint is told once, after the paint (never from
// inside it), with the error's text; it is told again only once it has succeeded in
// between. Whatever is thrown, an exception of no standard kind too, stays inside.
TEST(DrawingGuard, AFailingDrawingIsToldOnceAfterThePaintUntilItSucceedsAgain)
{
    RecordedReports reports;
    CDrawingGuard guard;
    int drawn = 0;
    EXPECT_FALSE(guard.Run([&] {
        ++drawn;
        Throwing();
        ++drawn;
    }));
    EXPECT_EQ(drawn, 1) << "the drawing ends at the fault";
    EXPECT_TRUE(guard.Failed());
    EXPECT_TRUE(reports.drawings.isEmpty()) << "not told from inside the paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings, QStringList{QStringLiteral("palette index 512")});

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(guard.Run([] { throw 7; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings.size(), 1) << "every repaint of a failing drawing: told once";

    EXPECT_TRUE(guard.Run([&] { ++drawn; }));
    EXPECT_FALSE(guard.Failed());
    EXPECT_FALSE(guard.Run([] { throw 7; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.drawings.size(), 2) << "a new failure after a success is told";
    EXPECT_EQ(reports.drawings[1], QString()) << "an exception of no standard kind has no text";
    EXPECT_TRUE(reports.events.isEmpty());
}

// One fault seen by several windows at once (the view, its rulers, a tool window) is one
// report: others coming while one waits are dropped. Once it has been told, a new one
// is told again.
TEST(DrawingGuard, FaultsOfSeveralWindowsWhileOneWaitsAreToldOnce)
{
    RecordedReports reports;
    CDrawingGuard view, ruler, reference;
    for (CDrawingGuard* guard : {&view, &ruler, &reference})
        EXPECT_FALSE(guard->Run(Throwing));
    platform::ReportInternalError(platform::InternalErrorKind::Event, QStringLiteral("key"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings.size(), 1);
    EXPECT_TRUE(reports.events.isEmpty());

    platform::ReportInternalError(platform::InternalErrorKind::Event, QStringLiteral("key"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.events, QStringList{QStringLiteral("key")});
}

// A drawing of parts (the thumbnails of a list): a failed part leaves the others to
// draw, and a pass with failures is told once, again only after a pass without.
TEST(DrawingGuard, APassOfPartsDrawsTheOthersAndIsToldOncePerFailingRun)
{
    RecordedReports reports;
    CDrawingGuard guard;
    const auto pass = [&](std::initializer_list<bool> fails) {
        CDrawingPass parts(guard);
        std::vector<bool> drawn;
        for (const bool fail : fails)
            drawn.push_back(parts.Run([fail] {
                if (fail)
                    Throwing();
            }));
        return drawn;
    };
    EXPECT_EQ(pass({false, true, false, true}), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(guard.Failed());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings.size(), 1);

    pass({true, false});
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings.size(), 1) << "the next failing pass of the same listing";

    pass({false, false});
    EXPECT_FALSE(guard.Failed());
    pass({false, true});
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.drawings.size(), 2);
}

// The test seam stops a context's drawing calls, as a fault in a design's drawing would,
// after those it lets pass; setting up (mapping, pens) goes on. Scopes nest.
TEST(DrawingGuard, AnInjectedFaultStopsDrawingCallsAfterThoseLetPass)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    {
        const platform::ScopedDrawingFault fault(2);
        dc.SetMapMode(MM_TEXT);
        dc.SelectStockObject(BLACK_PEN);
        dc.MoveTo(0, 5);
        EXPECT_NO_THROW(dc.LineTo(10, 5));
        EXPECT_NO_THROW(dc.SetPixel(15, 15, RGB(255, 0, 0)));
        EXPECT_THROW(dc.LineTo(10, 10), std::out_of_range);
        EXPECT_THROW(dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255)), std::out_of_range);
        {
            const platform::ScopedDrawingFault inner(1);
            EXPECT_NO_THROW(dc.Rectangle(0, 0, 3, 3));
            EXPECT_THROW(dc.TextOut(0, 0, QStringLiteral("x")), std::out_of_range);
        }
        EXPECT_THROW(dc.Ellipse(0, 0, 4, 4), std::out_of_range);
    }
    EXPECT_NO_THROW(dc.LineTo(10, 10));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 0), qRgb(255, 255, 255)) << "the refused fill drew nothing";
}
