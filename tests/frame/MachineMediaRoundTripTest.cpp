#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "model/NeedlePoint.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <deque>
#include <functional>

// Write To Machine Media and Read From Machine Media end to end: the editor's commands
// with the real import/export library the program links, its real dialogs answered as
// a user would through their controls, a shipped CF-card model and a card folder of
// the test's own.
namespace machine_media_round_trip_test {

// Control ids of the media dialogs, as a user sees them: the program list, Output of
// the write dialog, Input (OK) of the read dialog, Cancel of both.
const QString kPrograms = QStringLiteral("1083");
const QString kOutput = QStringLiteral("1086");
const QString kInput = QStringLiteral("1");
const QString kCancel = QStringLiteral("2");

// Answers the library's modal dialogs step by step from a timer.
class MediaUser
{
public:
    MediaUser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    ~MediaUser()
    {
        // A dialog left open by a failing test is closed with its Cancel.
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* cancel = modal->findChild<QAbstractButton*>(kCancel))
                cancel->click();
    }
    // Clicks the row of the program list whose program is number, then the button.
    void ChooseProgram(const QString& number, const QString& button)
    {
        m_steps.push_back([number, button](QWidget* w) {
            auto* ok = w->findChild<QAbstractButton*>(button);
            auto* programs = w->findChild<QWidget*>(kPrograms);
            if (ok == nullptr || programs == nullptr)
                return false;
            // The report or the icon view, whichever shows: both share the rows.
            QAbstractItemView* shown = nullptr;
            for (auto* view : programs->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly))
                if (view->isVisible())
                    shown = view;
            if (shown == nullptr)
                return false;
            const QAbstractItemModel* model = shown->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data().toString() != number)
                    continue;
                shown->scrollTo(index);
                const QRect place = shown->visualRect(index);
                if (!place.isValid())
                    return false;
                QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, place.center());
                // Tried again on the next tick until the click took.
                if (!shown->selectionModel()->isRowSelected(row, {}) || !ok->isEnabled())
                    return false;
                ok->click();
                return true;
            }
            return false;
        });
    }
    bool Done() const { return m_steps.empty(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || m_steps.empty())
            return;
        if (m_steps.front()(modal))
            m_steps.pop_front();
    }
    std::deque<std::function<bool(QWidget*)>> m_steps;
    QTimer m_timer;
};

CNeedlePoint Needle(int x, int y, int kind)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    return p;
}

// A record in tenths of a millimetre, the machine's unit.
struct MachineRecord
{
    int code = 0;
    long dx = 0;
    long dy = 0;
    friend bool operator==(const MachineRecord&, const MachineRecord&) = default;
};

void PrintTo(const MachineRecord& r, std::ostream* os)
{
    *os << "{" << r.code << ", " << r.dx << ", " << r.dy << "}";
}

// The design's stitch records in machine units; model units are half a view unit.
std::vector<MachineRecord> MachineRecords(const CQV518KDoc& doc, double machineUnit)
{
    CStitchDataArray records;
    EXPECT_TRUE(doc.BuildStitchDataArray(records));
    const double mm = doc.m_Scale * 0.5;
    std::vector<MachineRecord> out;
    for (const stStitchData& r : records)
        out.push_back({r.code, std::lround(r.dx * mm / machineUnit), std::lround(r.dy * mm / machineUnit)});
    return out;
}

TEST(MachineMediaRoundTrip, CardProgramWrittenAndReadBackKeepsTheStitches)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    QTemporaryDir card;
    const QString cardFolder = card.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteProfileString(QStringLiteral("Import/Export"), QStringLiteral("CF Drive"), cardFolder));
    const struct LanguageScope
    {
        int saved = GetLanguageIndex();
        LanguageScope() { SetLanguageIndex(kLanguageEnglish); }
        ~LanguageScope() { SetLanguageIndex(saved); }
    } english;
    CQV518KApp app;
    app.m_CfDrive = cardFolder;
    CMainFrame frame(app);

    // VRT811N: a CF-card pattern sewer (type code 31) at 0.1 mm per machine unit with
    // a 110 x 60 mm sewing area around its home.
    frame.OnCommand(CMainFrame::ID_FILE_NEW);
    CQV518KView* writer = frame.ActiveView();
    ASSERT_NE(writer, nullptr);
    CQV518KDoc& design = writer->Document();
    ASSERT_TRUE(design.m_MachineSelecter.SelectMachineByName(QStringLiteral("VRT811N"), design.m_Scale));
    ASSERT_EQ(design.m_MachineSelecter.GetMachine().GetTypeCode(), 31);
    ASSERT_TRUE(design.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    // At 0.025 mm per view unit a model unit is 0.0125 mm: 8 of them make a machine
    // unit. Start at the hoop's centre (view 16384 = model 0); from there a feed to
    // (-800, -400), stitches to (0, -400) and (0, 0), a feed to (400, 0), a stitch to
    // (400, 400).
    ASSERT_EQ(design.m_Scale, 0.025);
    COutlineArray unused;
    design.AddStitchOutline({Needle(-800, -400, kNeedleFeed), Needle(0, -400, kNeedleStitch),
                             Needle(0, 0, kNeedleStitch), Needle(400, 0, kNeedleFeed),
                             Needle(400, 400, kNeedleStitch)},
                            0, false, unused);
    design.m_StartPoint = CPoint(16384, 16384);
    design.m_EndCode = 113;
    // The design was put in behind the view's back: the view renews its commands.
    writer->m_SetState.UpdateFileCommands();

    // The sewing from the start: a trim before the first feed, each move with its
    // kind, then the end; 800 model units are 100 machine units.
    const std::vector<MachineRecord> expected = {
        {1700, 0, 0},
        {kStitchCodeFeed, -100, -50},
        {kStitchCodeStitch, 100, 0},
        {kStitchCodeStitch, 0, 50},
        {kStitchCodeFeed, 50, 0},
        {kStitchCodeStitch, 0, 50},
        {kStitchCodeEnd, 0, 0},
    };
    ASSERT_EQ(MachineRecords(design, 0.1), expected);

    {
        MediaUser user;
        user.ChooseProgram(QStringLiteral("01"), kOutput);
        EXPECT_TRUE(frame.OnCommand(static_cast<int>(ID_FILE_WRITE_MACHINE_MEDIA)));
        EXPECT_TRUE(user.Done());
    }
    // Program 01 of a CF card is the file VRT001.sew in the card folder.
    const QStringList files = QDir(cardFolder).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("VRT001.sew"))) << files.join(u' ').toStdString();
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Outputted a data to program number:  01"))
        << boxes.Boxes().back().text.toStdString();
    // The written design is named by its program.
    EXPECT_EQ(design.m_ResultName, QStringLiteral("Program : 01"));
    boxes.Clear();

    // Read back into a new design for the same machine: an empty design is replaced
    // without a question.
    frame.OnCommand(CMainFrame::ID_FILE_NEW);
    CQV518KView* reader = frame.ActiveView();
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader, writer);
    CQV518KDoc& read = reader->Document();
    ASSERT_TRUE(read.m_MachineSelecter.SelectMachineByName(QStringLiteral("VRT811N"), read.m_Scale));
    {
        MediaUser user;
        user.ChooseProgram(QStringLiteral("01"), kInput);
        EXPECT_TRUE(frame.OnCommand(static_cast<int>(ID_FILE_READ_MACHINE_MEDIA)));
        EXPECT_TRUE(user.Done());
    }
    for (const auto& box : boxes.Boxes())
        ADD_FAILURE() << "box: " << box.text.toStdString();
    EXPECT_EQ(read.m_MachineSelecter.GetModelName(), QStringLiteral("VRT811N"));
    EXPECT_EQ(MachineRecords(read, 0.1), expected);
    EXPECT_EQ(read.m_EndCode, 113);
    EXPECT_EQ(read.m_ResultName, QStringLiteral("Program : 01"));
    EXPECT_FALSE(read.IsModified());
}

} // namespace machine_media_round_trip_test
