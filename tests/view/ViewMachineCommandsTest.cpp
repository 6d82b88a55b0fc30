/*
 * Runs the view's machine and pattern commands and checks what reached the library, what message
 * boxes appeared and what changed in the document and the tool state. A test puts machines into
 * the global table, adds outlines in model units, scripts the library's answer and then calls Run;
 * the answer has to be in place first because the library is called while the command runs. The
 * scripted instances keep the calls they received, so the record can be examined afterwards. The
 * machine table, the language index and the scripts are global, so the fixtures set them up before
 * a test and put them back or reset them after it. The Pattern tests build on the machine fixture
 * and give the view a frame that also counts saved pattern settings.
 */
#include "ScriptedVariants.h"
#include "ToolViewFixture.h"

#include "document/AppServices.h"
#include "document/DxfImportDialogs.h"
#include "model/MachineTable.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

// The view's machine commands against the scripted variants: the record the view fills
// for the library, what it refuses to write, and how read stitches enter the design.
// Expected values are worked by hand: model units are view units x 2 - 32768, the
// record's scale is half the document's.

namespace view_machine_commands_test {

// Takes the place of the frame's dialogs, so a command that would ask the user gets a fixed reply
// at once. The counters show whether the view asked or notified the frame at all.
struct MachineFrame : ScriptedFrame
{
    // Replies like a user who cancels: no model comes back, so a write that needed a machine must
    // stop there without calling the library.
    std::optional<SMachineModel> AskMachineModel(CQV518KView*, CMachineSelecter&,
                                                 const SMachineModel&) override
    {
        ++machineModelAsked;
        return std::nullopt;
    }
    std::optional<SOptions> AskOptions(CQV518KView*, const SOptions& options) override
    {
        // Without a prepared reply the option dialog counts as cancelled.
        if (!optionsReply)
            return std::nullopt;
        SOptions reply = *optionsReply;
        // The scale the view passed in goes back unchanged, so a test that changes ports or the
        // card folder does not also rescale the design by way of the reply's own scale.
        reply.scale = options.scale;
        return reply;
    }
    void UpdateCodeLists(CQV518KView*) override { ++codeListUpdates; }
    int machineModelAsked = 0;
    int codeListUpdates = 0;
    std::optional<SOptions> optionsReply;
};

// Answers the "Import design" question with one of its buttons once it shows; counts
// the questions. A question left open is closed with Cancel when the answerer goes.
class ImportQuestionAnswer
{
public:
    // Must be built before the Run that may ask. The dialog blocks that call in its own event
    // loop, and the timer still fires inside that loop, which is how the button gets pressed from
    // the same thread.
    explicit ImportQuestionAnswer(int button) : m_button(button)
    {
        // The lambda holds this without a context object. That works because the timer is a
        // member: the connection ends when the timer is destroyed together with the answerer.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is open and when the open one is
            // another dialog, so such ticks neither count nor click.
            auto* dialog = dynamic_cast<CImportDesignDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // Counts ticks that found the question, before the click. It equals the number of
            // questions as long as one click closes the dialog; one that stayed open would be
            // counted again 10 ms later.
            ++m_asked;
            // The button is looked up by its object name, which is the decimal text of its id, so
            // the id given to the constructor must belong to a button of this dialog.
            dialog->findChild<QPushButton*>(QString::number(m_button))->click();
        });
        m_timer.start(10);
    }
    ~ImportQuestionAnswer()
    {
        // Runs before the timer member is destroyed, so a question still on screen is closed
        // instead of staying modal for the next test.
        if (auto* dialog = dynamic_cast<CImportDesignDlg*>(QApplication::activeModalWidget()))
            dialog->reject();
    }
    int Asked() const { return m_asked; }

private:
    int m_button;
    int m_asked = 0;
    QTimer m_timer;
};

// What a deep copy of the document holds that a command may change.
struct DocumentState
{
    // One entry for each outline, in document order, so a changed order of outlines also makes two
    // states differ.
    std::vector<CNeedlePointArray> needles;
    std::vector<std::vector<std::pair<CPoint, int>>> punches;
    double scale = 0.0;
    WORD endCode = 0;
    QString comment;
    QString resultName;
    CPoint start;
    int machine = 0;
    CHoop hoop;
    bool modified = false;
    // The length of the undo history: a command that restored the design but pushed a snapshot
    // would still be noticed.
    size_t snapshots = 0;
    double maxPitch = 0.0;
    double minPitch = 0.0;

    // Copies values out of the document rather than keeping references, so a state taken before a
    // command stays as it was while the document changes.
    explicit DocumentState(const CQV518KDoc& doc)
        : scale(doc.m_Scale), endCode(doc.m_EndCode), comment(doc.m_DesignText), resultName(doc.m_ResultName),
          start(doc.m_StartPoint), machine(doc.m_MachineSelecter.GetMachineIndex()),
          hoop(doc.m_MachineSelecter.m_Hoop), modified(doc.IsModified()),
          snapshots(static_cast<std::size_t>(doc.HistorySize())), maxPitch(doc.m_MaxPitch),
          minPitch(doc.m_MinPitch)
    {
        for (const auto& outline : doc.m_Outlines) {
            needles.push_back(outline->m_NeedlePoints);
            std::vector<std::pair<CPoint, int>> points;
            // Punch points are reduced to position and attribute; a difference in another field of
            // theirs would not show in the comparison.
            for (const CPunchPoint& p : outline->m_PunchPoints)
                points.emplace_back(CPoint(p.x, p.y), p.attribute);
            punches.push_back(points);
        }
    }
    // Compares member by member, the doubles exactly. A member added above joins the comparison by
    // itself but must be filled in the constructor, or it compares equal whatever the command did.
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

// Coordinates are model units. The kind tells how the needle gets to this point, so the first
// point of an outline is normally a feed. Tension is a bit mask, 0 for none.
CNeedlePoint Needle(int x, int y, int kind, WORD tension = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Tension = tension;
    return p;
}

// Gives each test a one-entry machine table, English texts, an empty script and a fresh undo
// history. No machine is selected here; a test that needs one calls SelectMachine with the index
// AddMachine returned.
struct MachineCommands : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        // Comes after the base SetUp so that this frame replaces whatever the base fixture gave
        // the view.
        view->SetFrameServices(&machineFrame);
        savedTable = g_MachineTable;
        // Leaves one default machine at index 0, so the first AddMachine returns 1 and a test
        // machine never has index 0.
        g_MachineTable.assign(1, CMachine());
        savedLanguage = GetLanguageIndex();
        SetLanguageIndex(kLanguageEnglish);
        ScriptedImportExport::Reset();
        // The old history goes first and one snapshot follows, so snapshot counts do not depend on
        // what the base fixture did.
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
    }
    void TearDown() override
    {
        ScriptedImportExport::Reset();
        SetLanguageIndex(savedLanguage);
        ToolViewFixture::TearDown();
        // Put back only after the base TearDown, so the indices the document holds still match the
        // test's table while that runs.
        g_MachineTable = savedTable;
    }
    // A machine with a sewing area of 100 x 50 mm at 0.1 mm per machine unit.
    int AddMachine(const QString& model, const char* head, int type)
    {
        CMachine machine;
        machine.m_Head.scaleX = 0.1f;
        machine.m_Head.scaleY = 0.1f;
        machine.m_Head.areaLeft = -500;
        machine.m_Head.areaTop = -250;
        machine.m_Head.areaRight = 500;
        machine.m_Head.areaBottom = 250;
        machine.m_Head.maxStitchLength = 6.5f;
        machine.m_Head.minStitchLength = 0.2f;
        machine.m_Head.typeCode = type;
        // Cuts a name that is too long for the array and ends it with a zero in either case.
        qstrncpy(machine.m_Head.name, head, sizeof machine.m_Head.name);
        machine.m_ModelName = model;
        g_MachineTable.push_back(machine);
        return static_cast<int>(g_MachineTable.size()) - 1;
    }
    void SelectMachine(int index)
    {
        // The selecter takes the document's scale as well as the index, so a test that wants
        // another scale has to set it before this call.
        doc.m_MachineSelecter.SelectMachine(index, doc.m_Scale);
        // 16384 x 2 - 32768 = 0, so the hoop's centre lies on the model origin. A failed ASSERT
        // leaves only this helper; the test itself would go on.
        ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    }
    // One stitch-only outline of the points (model units) added to the design.
    void AddPoints(const CNeedlePointArray& points)
    {
        COutlineArray unused;
        doc.AddStitchOutline(points, 0, false, unused);
    }
    // A small design: a feed start, two stitches with a feed between (model units).
    void AddSmallDesign()
    {
        // The extent is (-1000, -400) to (200, 600), which the write test expects in the record.
        // Of the four points two are stitches.
        AddPoints({Needle(-1000, -400, kNeedleFeed), Needle(200, -400, kNeedleStitch),
                   Needle(200, 600, kNeedleFeed), Needle(-1000, 600, kNeedleStitch)});
    }
    ScriptedImportExport& Script() { return ScriptedImportExport::Instance(); }

    MachineFrame machineFrame;
    CMachineArray savedTable;
    int savedLanguage = kLanguageEnglish;
};

// --- the record ---

TEST_F(MachineCommands, WriteFillsTheRecordFieldByField)
{
    CViewSettings settings;
    settings.floppyPort = 3;
    settings.romWriterPort = 4;
    settings.romWriterBaudrate = 9600;
    settings.exportMot = true;
    settings.cfDrive = QStringLiteral("/media/card");
    view->OnInitialUpdate(settings);
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    // The hoop, view units, set where the rule is easy to follow.
    doc.m_MachineSelecter.m_Hoop = CHoop();
    CHoop& hoop = doc.m_MachineSelecter.m_Hoop;
    hoop.m_Left = 16000;
    hoop.m_Top = 16100;
    hoop.m_Right = 16800;
    hoop.m_Bottom = 16700;
    hoop.m_HomeX = 16384;
    hoop.m_HomeY = 16000;
    AddSmallDesign();
    doc.m_StartPoint = CPoint(16484, 16184);
    doc.m_DesignText = QStringLiteral("Comment");
    doc.m_EndCode = 113;
    // Unlike the limits of the machine's head, 6.5 and 0.2, so the checks below show that the
    // record takes the pitches from the document.
    doc.m_MaxPitch = 3.0;
    doc.m_MinPitch = 0.1;
    Script().answer = [](stImportExportParam& p, CStitchDataArray&) {
        p.m_strResult = QStringLiteral("P : 5");
    };

    Run(ID_FILE_WRITE_MACHINE_MEDIA);

    ASSERT_EQ(Script().calls.size(), 1u);
    const auto& call = Script().calls[0];
    EXPECT_EQ(call.language, kLanguageEnglish);
    const stImportExportParam& p = call.param;
    EXPECT_EQ(p.m_strModel, QStringLiteral("AREA-1"));
    // Still empty although the answer sets "P : 5": the script keeps its copy of the record as it
    // arrived, before the answer writes into it.
    EXPECT_TRUE(p.m_strResult.isEmpty());
    // Half of the document's 0.025 mm. Halving a double only changes its exponent, so the exact
    // comparison holds.
    EXPECT_EQ(p.m_dScale, 0.0125);
    EXPECT_EQ(p.m_rcExtent, CRect(-1000, -400, 200, 600));
    // 16000 x 2 - 32768 = -768; the other edges and the home point follow the same rule.
    EXPECT_EQ(p.m_hoop.m_Left, -768);
    EXPECT_EQ(p.m_hoop.m_Top, -568);
    EXPECT_EQ(p.m_hoop.m_Right, 832);
    EXPECT_EQ(p.m_hoop.m_Bottom, 632);
    EXPECT_EQ(p.m_hoop.m_HomeX, 0);
    EXPECT_EQ(p.m_hoop.m_HomeY, -768);
    // 16484 x 2 - 32768 = 200 and 16184 x 2 - 32768 = -400, the position from which the first move
    // of the sewing is measured.
    EXPECT_EQ(p.m_ptStart, CPoint(200, -400));
    EXPECT_EQ(p.m_strComment, QStringLiteral("Comment"));
    EXPECT_EQ(p.m_wEndCode, 113);
    EXPECT_EQ(p.m_dMaxStitch, 3.0);
    EXPECT_EQ(p.m_dMinStitch, 0.1);
    EXPECT_EQ(p.m_wFloppyPort, 3);
    EXPECT_EQ(p.m_nWriterPort, 4);
    EXPECT_EQ(p.m_lWriterBaud, 9600);
    EXPECT_TRUE(p.m_bExportMot);
    EXPECT_EQ(p.m_strMedia, QStringLiteral("/media/card"));
    // Two stitches; the feeds do not count.
    EXPECT_EQ(p.m_nStitchCount, 2);
    EXPECT_EQ(p.m_wMode, 2);
    // The sewing runs from the start point (200, -400): a trim (code 1700) before the
    // feed to the first point, then each move with its kind, then the end record.
    const CStitchDataArray expected = {
        {1700, 0, 0, 0, 0, 0},
        {kStitchCodeFeed, 0, -1200, 0, 0, 0},
        {kStitchCodeStitch, 0, 1200, 0, 0, 0},
        {kStitchCodeFeed, 0, 0, 1000, 0, 0},
        {kStitchCodeStitch, 0, -1200, 0, 0, 0},
        {kStitchCodeEnd, 0, 0, 0, 0, 0},
    };
    EXPECT_EQ(call.records, expected);
    // A written design takes the library's result text as its name.
    EXPECT_EQ(doc.m_ResultName, QStringLiteral("P : 5"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MachineCommands, OptionSettingRenewsTheSettingsTheRecordCarries)
{
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    AddSmallDesign();
    CFrameServices::SOptions reply;
    reply.floppyPort = 7;
    reply.romWriterPort = 2;
    reply.romWriterBaudrate = 38400;
    reply.exportMot = true;
    reply.cfDrive = QStringLiteral("/mnt/cf");
    // The frame copies this reply when the option command runs, so it has to be set before that
    // Run; the write after it must then carry the new values.
    machineFrame.optionsReply = reply;
    Run(ID_TOOL_OPTION_SETTING);
    Run(ID_FILE_WRITE_ROM);
    ASSERT_EQ(Script().calls.size(), 1u);
    const stImportExportParam& p = Script().calls[0].param;
    EXPECT_EQ(p.m_wFloppyPort, 7);
    EXPECT_EQ(p.m_nWriterPort, 2);
    EXPECT_EQ(p.m_lWriterBaud, 38400);
    EXPECT_TRUE(p.m_bExportMot);
    EXPECT_EQ(p.m_strMedia, QStringLiteral("/mnt/cf"));
    EXPECT_EQ(p.m_wMode, 4);
    // No array is built for the ROM modes.
    EXPECT_TRUE(Script().calls[0].records.empty());
}

TEST_F(MachineCommands, WriteOfAnEmptyDesignEndsSilently)
{
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    EXPECT_TRUE(Script().calls.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    // The design is found empty without the user being asked for a machine model.
    EXPECT_EQ(machineFrame.machineModelAsked, 0);
    // One point only: no stitch or feed to write either.
    AddPoints({Needle(0, 0, kNeedleFeed)});
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    EXPECT_TRUE(Script().calls.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MachineCommands, WriteWithoutMachineSendsTheUserToMachineModelSetting)
{
    AddSmallDesign();
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Please select a machine model which you want to output to ."));
    // The low four bits of the box type hold the button set, so icon and default button flags do
    // not matter here.
    EXPECT_EQ(boxes.Boxes()[0].type & 0xF, MB_OK);
    EXPECT_EQ(machineFrame.machineModelAsked, 1);
    EXPECT_TRUE(Script().calls.empty());
}

// A cancelled or failed write leaves the design's name; the library empties the result
// text of the record it was given whatever follows.
TEST_F(MachineCommands, WriteKeepsTheNameUnlessTheLibraryWrote)
{
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    AddSmallDesign();
    doc.m_ResultName = QStringLiteral("design");
    // Empties only the record's own text. With the result 0 below, the view must not carry that
    // empty text over to the document.
    Script().answer = [](stImportExportParam& p, CStitchDataArray&) { p.m_strResult.clear(); };
    Script().result = 0;
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    ASSERT_EQ(Script().calls.size(), 1u);
    EXPECT_EQ(doc.m_ResultName, QStringLiteral("design"));

    Script().answer = [](stImportExportParam& p, CStitchDataArray&) {
        p.m_strResult = QStringLiteral("Program : 9");
    };
    Script().result = 1;
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    EXPECT_EQ(doc.m_ResultName, QStringLiteral("Program : 9"));
}

// --- the digital thread tension ---

TEST_F(MachineCommands, TensionCheckRefusesAHeadWithoutLevel)
{
    // The two refusal tests use this model name together with type 41; a later test changes one of
    // the two at a time and expects no check.
    SelectMachine(AddMachine(QStringLiteral("MN985X"), "MN985X", 41));
    // The head has only "tension off" (bit 0), which is no level; a later point has one.
    AddPoints({Needle(0, 0, kNeedleFeed, 0x001), Needle(100, 0, kNeedleStitch),
               Needle(200, 0, kNeedleStitch, 0x004)});
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    EXPECT_TRUE(Script().calls.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("First enter the thread tension code at the head of sewing data."));

    // Without any level the head needs none.
    doc.m_Outlines.Edit(doc.m_Outlines.size() - 1).m_NeedlePoints.back().m_Tension = 0;
    // Only the boxes are cleared, not the calls. The refused write never reached the library, so
    // the single call counted below belongs to the second write.
    boxes.Clear();
    Run(ID_FILE_WRITE_MACHINE_MEDIA);
    EXPECT_EQ(Script().calls.size(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MachineCommands, TensionCheckAllowsNinetyNineLevels)
{
    SelectMachine(AddMachine(QStringLiteral("MN985X"), "MN985X", 41));
    struct Case
    {
        int levels;
        bool written;
    };
    // With 99, points 0 to 98 carry a level and the write goes through; with 100, point 99 carries
    // one too and it is refused. Point 0 has a level both times, so the rule about the head cannot
    // be what refuses.
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        SCOPED_TRACE(c.levels);
        // Both cases share one fixture, so the outlines, calls and boxes of the first must go, or
        // they would be counted in the second.
        doc.DeleteAllOutlines();
        ScriptedImportExport::Reset();
        boxes.Clear();
        CNeedlePointArray points;
        for (int i = 0; i < 120; ++i)
            points.push_back(
                Needle(i * 20, 0, i == 0 ? kNeedleFeed : kNeedleStitch, i < c.levels ? 0x200 : 0));
        AddPoints(points);
        Run(ID_FILE_WRITE_MACHINE_MEDIA);
        EXPECT_EQ(Script().calls.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text,
                      QStringLiteral("The maximum number of tension codes in one sewing data should be 99."));
            // Refusing too many levels leaves the select tool, whereas a missing level at the head
            // leads to the select point tool.
            EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
        }
    }
}

TEST_F(MachineCommands, TensionCheckOnlyForTheDigitalTensionSeries)
{
    // The first pair has the type but another model, the second the model but another type. The
    // design has no tension at its head and some later on, as in the refused one, yet both are
    // written.
    for (const auto& [model, type] : {std::pair{"MN985W", 41}, std::pair{"MN985X", 31}}) {
        SCOPED_TRACE(model);
        g_MachineTable.assign(1, CMachine());
        doc.DeleteAllOutlines();
        ScriptedImportExport::Reset();
        SelectMachine(AddMachine(QString::fromLatin1(model), "HEAD", type));
        AddPoints({Needle(0, 0, kNeedleFeed), Needle(100, 0, kNeedleStitch, 0x002)});
        Run(ID_FILE_WRITE_MACHINE_MEDIA);
        EXPECT_EQ(Script().calls.size(), 1u);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

// --- reading ---

// Three stitch moves of 100 model units read at the design's scale.
void AnswerRead(stImportExportParam& p, CStitchDataArray& records)
{
    // Names the machine by its head and in small letters, while a write sends the model name
    // "AREA-1". The view has to find the head "AREA-H" whatever the case.
    p.m_strModel = QStringLiteral("area-h");
    p.m_strResult = QStringLiteral("Program : 7");
    p.m_strComment = QStringLiteral("read comment");
    p.m_wEndCode = 115;
    // Half of the design's 0.025, so the moves enter an existing design unscaled: 100 units stay
    // 100.
    p.m_dScale = 0.0125;
    p.m_ptStart = CPoint(0, 0);
    // The records are relative moves. From (0, 0) they lead to (100, 0), (100, 100) and (0, 100);
    // with the feed to the start that makes four needle points.
    records = {{kStitchCodeStitch, 0, 100, 0, 0, 0},
               {kStitchCodeStitch, 0, 0, 100, 0, 0},
               {kStitchCodeStitch, 0, -100, 0, 0, 0},
               {kStitchCodeEnd, 0, 0, 0, 0, 0}};
}

TEST_F(MachineCommands, ReadIntoAnEmptyDesignReplacesItWithoutAsking)
{
    const int machine = AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31);
    Script().answer = AnswerRead;
    doc.m_ResultName = QStringLiteral("Untitled");
    // No question is expected. The answerer is here to count one and to press a button if it came,
    // since the test would otherwise wait in the dialog.
    ImportQuestionAnswer answer(CImportDesignDlg::IDC_IMPORT);
    Run(ID_FILE_READ_MACHINE_MEDIA);
    ASSERT_EQ(Script().calls.size(), 1u);
    EXPECT_EQ(Script().calls[0].param.m_wMode, 1);
    EXPECT_EQ(answer.Asked(), 0);
    // The machine named by the record, its hoop centred on the model origin.
    EXPECT_EQ(doc.m_MachineSelecter.GetMachineIndex(), machine);
    const CRect sewing = doc.m_MachineSelecter.GetSewingRect();
    EXPECT_EQ(sewing.CenterPoint(), CPoint(16384, 16384));
    EXPECT_EQ(doc.m_MaxPitch, double(6.5f));
    EXPECT_EQ(doc.m_MaxLength, double(6.5f));
    // The head keeps its limits as floats. 0.2f widened to double is not the double 0.2, so the
    // expected value has to be widened in the same way.
    EXPECT_EQ(doc.m_MinPitch, double(0.2f));
    // One outline from the model origin: the feed to it and the three stitches.
    ASSERT_EQ(Outlines(), 1u);
    const CNeedlePointArray& points = doc.m_Outlines[0]->m_NeedlePoints;
    ASSERT_EQ(points.size(), 4u);
    // The design took the scale its size asks for, so the square's side is whatever
    // 100 units became; it stays a square from the origin.
    EXPECT_EQ(CPoint(points[0]), CPoint(0, 0));
    const int side = points[1].x;
    EXPECT_GT(side, 0);
    EXPECT_EQ(CPoint(points[1]), CPoint(side, 0));
    EXPECT_EQ(CPoint(points[2]), CPoint(side, side));
    EXPECT_EQ(CPoint(points[3]), CPoint(0, side));
    // A history of its own, unmodified; the record's texts and end code.
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_ResultName, QStringLiteral("Program : 7"));
    EXPECT_EQ(doc.m_DesignText, QStringLiteral("read comment"));
    EXPECT_EQ(doc.m_EndCode, 115);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
}

TEST_F(MachineCommands, ReadIntoADesignAsksAndCancelLeavesItAsItWas)
{
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    AddSmallDesign();
    doc.m_EndCode = 112;
    doc.m_ResultName = QStringLiteral("design");
    // Set so that the comparison also covers the modified flag: a cancelled read that cleared it
    // would be noticed. The end code 112 differs from the record's 115 for the same reason.
    doc.SetModifiedFlag(true);
    const DocumentState before(doc);
    Script().answer = AnswerRead;
    ImportQuestionAnswer answer(IDCANCEL);
    Run(ID_FILE_READ_MACHINE_MEDIA);
    EXPECT_EQ(answer.Asked(), 1);
    EXPECT_TRUE(DocumentState(doc) == before);
    EXPECT_EQ(doc.m_EndCode, 112);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(MachineCommands, ReadAddedToADesignWaitsToBePlaced)
{
    SelectMachine(AddMachine(QStringLiteral("AREA-1"), "AREA-H", 31));
    AddSmallDesign();
    // Taken after the design is added. The count must stay the same, as the pending outline
    // becomes no undo step before it is placed.
    const size_t snapshots = Snapshots();
    Script().answer = AnswerRead;
    ImportQuestionAnswer answer(CImportDesignDlg::IDC_IMPORT);
    Run(ID_FILE_READ_MACHINE_MEDIA);
    EXPECT_EQ(answer.Asked(), 1);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    // Read at the design's scale from the model origin: a 100-unit square path.
    const CNeedlePointArray& points = view->m_PendingOutlines[0].m_NeedlePoints;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(CPoint(points[0]), CPoint(0, 0));
    EXPECT_EQ(CPoint(points[1]), CPoint(100, 0));
    EXPECT_EQ(CPoint(points[2]), CPoint(100, 100));
    EXPECT_EQ(CPoint(points[3]), CPoint(0, 100));
    EXPECT_TRUE(view->m_Rubberband.IsPlacingDrawn());
    // The design waits for the click: only the end code is taken.
    EXPECT_EQ(Outlines(), 1u);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(doc.m_EndCode, 115);
}

TEST_F(MachineCommands, ReadThatLeavesTheRangeIsNotPlaced)
{
    AddSmallDesign();
    const DocumentState before(doc);
    // Read at 1 mm per unit into a design of 0.025: 40 times larger, 40000 units.
    Script().answer = [](stImportExportParam& p, CStitchDataArray& records) {
        // The design's record scale is 0.0125, so the factor is 0.5 / 0.0125 = 40 and the move of
        // 1000 becomes 40000 units.
        p.m_dScale = 0.5;
        p.m_wEndCode = 111;
        records = {{kStitchCodeStitch, 0, 1000, 0, 0, 0}, {kStitchCodeEnd, 0, 0, 0, 0, 0}};
    };
    ImportQuestionAnswer answer(CImportDesignDlg::IDC_IMPORT);
    Run(ID_FILE_READ_MACHINE_MEDIA);
    EXPECT_EQ(answer.Asked(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Value overflowed. "));
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_EQ(Outlines(), before.needles.size());
}

TEST_F(MachineCommands, FailedReadChangesNothing)
{
    AddSmallDesign();
    const DocumentState before(doc);
    Script().answer = AnswerRead;
    // The answer still fills the record and the stitches. Result 0 alone must keep the view from
    // using them, even from asking the import question.
    Script().result = 0;
    ImportQuestionAnswer answer(CImportDesignDlg::IDC_OVERWRITE);
    Run(ID_FILE_READ_MACHINE_MEDIA);
    EXPECT_EQ(Script().calls.size(), 1u);
    EXPECT_EQ(answer.Asked(), 0);
    EXPECT_TRUE(DocumentState(doc) == before);
}

// --- the variant by language ---

TEST_F(MachineCommands, EachLanguageCallsItsVariantAndAnotherNone)
{
    // The five named languages have a variant each; 5 and -1 lie just outside their range on
    // either side.
    for (const int language :
         {kLanguageChinese, kLanguageEnglish, kLanguageJapanese, kLanguageFrench, kLanguageSpanish, 5, -1}) {
        SCOPED_TRACE(language);
        ScriptedImportExport::Reset();
        SetLanguageIndex(language);
        // The order fixes the expected calls below. The test selects no machine and adds no
        // stitches, and the ROM write reaches the library all the same, unlike a write to media.
        for (const UINT id : {ID_FILE_READ_ROM, ID_FILE_WRITE_ROM, ID_FILE_READ_MACHINE_MEDIA})
            Run(id);
        if (language < 0 || language > 4) {
            EXPECT_TRUE(Script().calls.empty());
            continue;
        }
        ASSERT_EQ(Script().calls.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Script().calls[i].language, language);
        // Modes as the library gets them: 1 reads and 2 writes the machine media, 3 reads and 4
        // writes a ROM.
        EXPECT_EQ(Script().calls[0].param.m_wMode, 3);
        EXPECT_EQ(Script().calls[1].param.m_wMode, 4);
        EXPECT_EQ(Script().calls[2].param.m_wMode, 1);
    }
}

TEST_F(MachineCommands, CommandsLeaveTheToolAndAreEnabled)
{
    view->OnCommand(static_cast<int>(ID_SHAPE_STRAIGHT_LINE));
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    Run(ID_FILE_READ_ROM);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    for (const UINT id : {ID_FILE_READ_MACHINE_MEDIA, ID_FILE_READ_ROM, ID_FILE_WRITE_ROM})
        EXPECT_TRUE(view->IsCommandEnabled(static_cast<int>(id))) << id;
    // Writing to media needs stitches.
    EXPECT_FALSE(view->IsCommandEnabled(static_cast<int>(ID_FILE_WRITE_MACHINE_MEDIA)));
}

// --- the Pattern command ---

struct PatternFrame : MachineFrame
{
    void SavePatternSettings() override { ++patternSaves; }
    int patternSaves = 0;
};

struct PatternCommand : MachineCommands
{
    void SetUp() override
    {
        MachineCommands::SetUp();
        // Replaces the frame set by MachineCommands::SetUp, so in these tests the counters of
        // machineFrame are not touched; look at patternFrame instead.
        view->SetFrameServices(&patternFrame);
        ScriptedStitchPatterns::Reset();
    }
    void TearDown() override
    {
        ScriptedStitchPatterns::Reset();
        MachineCommands::TearDown();
    }
    ScriptedStitchPatterns& Patterns() { return ScriptedStitchPatterns::Instance(); }
    // Two stitches from (0, 0): 10 units right, then 10 down, at 0.1 mm a unit.
    void ScriptTwoStitches(int result)
    {
        Patterns().result = result;
        // The last value is the pattern's unit in mm, from which the view works out the factor to
        // model units.
        Patterns().head = header{4, 60, 0.1};
        EMBDATA right;
        right.code = kEmbStitch;
        right.kind = kEmbMoveKind;
        right.x2 = 10;
        // Takes over code and kind. The stitch starts at (10, 0), where the first one ends, so the
        // two records join into one path.
        EMBDATA down = right;
        down.x1 = 10;
        down.x2 = 10;
        down.y2 = 10;
        Patterns().records = {right, down};
    }
    PatternFrame patternFrame;
};

TEST_F(PatternCommand, GeneratedPatternWaitsToBePlaced)
{
    doc.m_MaxPitch = 4.5;
    ScriptTwoStitches(1);
    // The row the library hands back. It differs from the initial -1, so the second command shows
    // whether the view kept it.
    Patterns().lastRowOut = 4;
    Run(ID_TOOL_PATTERN);
    ASSERT_EQ(Patterns().calls.size(), 1u);
    const auto& call = Patterns().calls[0];
    EXPECT_EQ(call.language, kLanguageEnglish);
    EXPECT_EQ(call.lastRowIn, -1) << "the first Pattern command of a view";
    EXPECT_EQ(call.limit, 4.5);
    EXPECT_EQ(call.folder, sandbox.UserData());
    EXPECT_EQ(patternFrame.patternSaves, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    // 0.1 mm a unit at 0.0125 mm a model unit: 8 model units a unit, from a feed to the
    // first record's first point.
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    const CNeedlePointArray& points = view->m_PendingOutlines[0].m_NeedlePoints;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(CPoint(points[0]), CPoint(0, 0));
    EXPECT_EQ(points[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(CPoint(points[1]), CPoint(80, 0));
    EXPECT_EQ(CPoint(points[2]), CPoint(80, 80));
    EXPECT_TRUE(view->m_Rubberband.IsPlacingDrawn());
    EXPECT_EQ(Outlines(), 0u);

    // The next Pattern command starts from the row given back.
    view->OnRButtonDown(0, CPoint(10, 10));
    // The second run is cancelled, because only the row it starts from is of interest and that is
    // recorded when the call arrives.
    Patterns().result = 0;
    Run(ID_TOOL_PATTERN);
    ASSERT_EQ(Patterns().calls.size(), 2u);
    EXPECT_EQ(Patterns().calls[1].lastRowIn, 4);
}

TEST_F(PatternCommand, ParametersNotSavedIsToldAndThePatternStillWaits)
{
    // Result 2 means the pattern was made but its parameters were not saved, so the message comes
    // in addition to the placing, not instead of it.
    ScriptTwoStitches(2);
    Run(ID_TOOL_PATTERN);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Can not save the pattern's parameter."));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    EXPECT_EQ(view->m_PendingOutlines.size(), 1u);
}

TEST_F(PatternCommand, CancelledOrFailedPatternLeavesSelectWithNothingWaiting)
{
    struct Case
    {
        int result;
        const char* box;
    };
    for (const Case c : {Case{0, nullptr}, Case{-2, "Failed to create a pattern."}}) {
        SCOPED_TRACE(c.result);
        boxes.Clear();
        // Starts from a drawing tool, so ending in select is the work of the command and not the
        // state it found.
        view->OnCommand(static_cast<int>(ID_SHAPE_STRAIGHT_LINE));
        ScriptTwoStitches(c.result);
        Patterns().lastRowOut = 7;
        Run(ID_TOOL_PATTERN);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
        EXPECT_TRUE(view->m_PendingOutlines.empty());
        EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_TOOL_SELECT)));
        EXPECT_EQ(patternFrame.patternSaves, 0);
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.box));
        }
    }
    // Neither kept the row the library gave back.
    Run(ID_TOOL_PATTERN);
    // The calls add up over the loop without a reset, so the last one is the run just made. The 7
    // given back with the results 0 and -2 was dropped.
    EXPECT_EQ(Patterns().calls.back().lastRowIn, -1);
}

// A pattern of function records only has no needle point to place it by.
TEST_F(PatternCommand, PatternWithoutNeedlePointsLeavesNothingWaiting)
{
    // The library reports success here, so it is the lack of needle points and not a failure that
    // leaves nothing to place.
    Patterns().result = 1;
    Patterns().head = header{4, 30, 0.1};
    EMBDATA speed;
    speed.code = kEmbSpeed;
    speed.value = 2;
    Patterns().records = {speed};
    Run(ID_TOOL_PATTERN);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_FALSE(view->m_Rubberband.IsPlacingDrawn());
    EXPECT_EQ(Outlines(), 0u);
}

TEST_F(PatternCommand, TheLanguageChoosesThePatternVariant)
{
    // Result 0 leaves no pending pattern behind, so the second command starts without anything
    // waiting.
    ScriptTwoStitches(0);
    SetLanguageIndex(kLanguageFrench);
    Run(ID_TOOL_PATTERN);
    ASSERT_EQ(Patterns().calls.size(), 1u);
    EXPECT_EQ(Patterns().calls[0].language, kLanguageFrench);
    SetLanguageIndex(5);
    view->OnCommand(static_cast<int>(ID_SHAPE_STRAIGHT_LINE));
    Run(ID_TOOL_PATTERN);
    // Still the one call from French: language 5 has no variant. The command leaves the drawing
    // tool even so.
    EXPECT_EQ(Patterns().calls.size(), 1u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

} // namespace view_machine_commands_test
