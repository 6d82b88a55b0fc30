// The media dialogs' program list: a click selects the program in either view.
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/formats/StitchPreview.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QTest>

TEST(MediaProgramList, AClickSelectsTheProgramInTheReportAndTheIconView)
{
    CPreviewImageList images;
    QImage blank(16, 16, QImage::Format_RGB32);
    blank.fill(Qt::white);
    images.Add(blank, 0);
    CMediaProgramList list(images);
    list.SetColumns({"Program", "End", "Stitches", "Size", "Comment"}, {60, 40, 60, 60, 80});
    for (const char* program : {"01", "02", "03"})
        list.InsertRow(QString::fromLatin1(program));
    list.resize(600, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    for (const bool report : {true, false}) {
        list.SetReportView(report);
        list.SelectRow(-1);
        auto* shown = qobject_cast<QAbstractItemView*>(list.currentWidget());
        ASSERT_NE(shown, nullptr);
        const QModelIndex second = shown->model()->index(1, 0);
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(second).center());
        EXPECT_EQ(list.SelectedRow(), 1) << (report ? "report" : "icons");
    }
}
