#include "ToolViewFixture.h"

#include "view/CommandIds.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// The view's File, Tools and Image commands, with the frame's dialogs scripted: what
// each carries from the dialog back into the document and the view. Expected values
// are worked by hand from the commands' rules.

namespace view_file_commands_test {

struct FileFrame : ScriptedFrame
{
    std::optional<QString> AskImportFile(CQV518KView*) override
    {
        ++importAsked;
        return importPath;
    }
    std::optional<QString> AskImageFile(CQV518KView*) override { return imagePath; }
    void SaveImageFolder(const QString& path) override { savedImageFolder = path; }
    std::optional<SDesignInfo> AskDesignInfo(CQV518KView*, const SDesignInfo& info) override
    {
        shownInfo = info;
        if (!designReply)
            return std::nullopt;
        SDesignInfo reply = info;
        reply.comment = designReply->comment;
        reply.endCode = designReply->endCode;
        return reply;
    }
    std::optional<SPrintSetup> AskPrintSetup(CQV518KView*, const SPrintSetup& setup) override
    {
        shownSetup = setup;
        return printReply;
    }
    void PrintView(CQV518KView*, bool preview) override { printed.push_back(preview); }
    std::optional<SMachineModel> AskMachineModel(CQV518KView*, CMachineSelecter&,
                                                 const SMachineModel& current) override
    {
        shownModel = current;
        return modelReply;
    }
    void SaveDisplayColours(COLORREF background, COLORREF hoop, COLORREF centreLine,
                            COLORREF machineStart) override
    {
        savedColours.push_back({background, hoop, centreLine, machineStart});
    }

    int importAsked = 0;
    std::optional<QString> importPath;
    std::optional<QString> imagePath;
    QString savedImageFolder;
    SDesignInfo shownInfo;
    std::optional<SDesignInfo> designReply;
    SPrintSetup shownSetup;
    std::optional<SPrintSetup> printReply;
    std::vector<bool> printed;
    SMachineModel shownModel;
    std::optional<SMachineModel> modelReply;
    std::vector<std::array<COLORREF, 4>> savedColours;
};

struct FileCommands : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&fileFrame);
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
    }
    FileFrame fileFrame;
    QTemporaryDir dir;
};

TEST_F(FileCommands, ImportOfAnotherExtensionDoesNothingAfterTheDialog)
{
    const QString path = dir.filePath(QStringLiteral("design.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a design");
    file.close();
    fileFrame.importPath = path;
    const double zoom = view->GetZoomScale();
    Run(ID_FILE_IMPORT_DESIGN);
    EXPECT_EQ(fileFrame.importAsked, 1);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_EQ(view->GetZoomScale(), zoom);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Snapshots(), 1u);
}

TEST_F(FileCommands, ImportCancelledLeavesTheView)
{
    Run(ID_FILE_IMPORT_DESIGN);
    EXPECT_EQ(fileFrame.importAsked, 1);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(FileCommands, DesignInfoLimitsTheEndCodeAndTakesTheComment)
{
    doc.m_DesignText = QStringLiteral("old");
    doc.m_EndCode = 113;
    struct Case
    {
        WORD given;
        WORD stored;
    };
    for (const Case c : {Case{117, 116}, Case{65535, 116}, Case{110, 111}, Case{0, 111}, Case{114, 114}}) {
        SCOPED_TRACE(c.given);
        fileFrame.designReply = CFrameServices::SDesignInfo{};
        fileFrame.designReply->comment = QStringLiteral("new comment");
        fileFrame.designReply->endCode = c.given;
        Run(ID_FILE_DESIGN_INFO);
        EXPECT_EQ(doc.m_EndCode, c.stored);
        EXPECT_EQ(doc.m_DesignText, QStringLiteral("new comment"));
    }
    // Shown: the design's own values; without a machine no machine fields.
    EXPECT_EQ(fileFrame.shownInfo.designName, QStringLiteral("Tools"));
    EXPECT_FALSE(fileFrame.shownInfo.machineSelected);
    EXPECT_TRUE(fileFrame.shownInfo.filePath.isEmpty());
    // Cancel leaves both.
    fileFrame.designReply.reset();
    doc.m_EndCode = 112;
    Run(ID_FILE_DESIGN_INFO);
    EXPECT_EQ(doc.m_EndCode, 112);
    EXPECT_EQ(doc.m_DesignText, QStringLiteral("new comment"));
}

TEST_F(FileCommands, PrintSetupRebuildsTheContentBitsAndHeader)
{
    view->m_PrintContent = 0xFF;
    view->m_PrintHeader = 15;
    CFrameServices::SPrintSetup reply;
    reply.header = false;
    reply.scaleMode = 0;
    reply.sewingArea = false;
    reply.outline = true;
    reply.stitch = false;
    reply.points = true;
    fileFrame.printReply = reply;
    Run(ID_FILE_PRINT_SETUP);
    // The boxes shown from 0xFF: all four.
    EXPECT_TRUE(fileFrame.shownSetup.sewingArea && fileFrame.shownSetup.outline &&
                fileFrame.shownSetup.stitch && fileFrame.shownSetup.points);
    EXPECT_EQ(view->m_PrintContent, 0x14);
    EXPECT_EQ(view->m_PrintHeader, 0);
    EXPECT_EQ(view->m_PrintScaleMode, 0);
    EXPECT_TRUE(fileFrame.printed.empty());

    reply.header = true;
    reply.stitch = true;
    reply.button = 2;
    fileFrame.printReply = reply;
    Run(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(view->m_PrintContent, 0x1C);
    EXPECT_EQ(view->m_PrintHeader, 15);
    EXPECT_EQ(fileFrame.printed, std::vector<bool>{true});
}

TEST_F(FileCommands, MeasureFlipsItsCheckAndTheTool)
{
    view->m_ToolState.m_ZoomArm = CToolState::kZoomInArmed;
    Run(ID_TOOL_MEASURE);
    EXPECT_TRUE(view->m_MeasureActive);
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_TOOL_MEASURE)));
    EXPECT_EQ(view->m_ToolState.m_ZoomArm, 0);
    Run(ID_TOOL_MEASURE);
    EXPECT_FALSE(view->m_MeasureActive);
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_TOOL_MEASURE)));
}

// The machine chosen again (here none, index 0): only the colours change, saved once,
// and one snapshot is taken; the machine, the scale and the mode stay.
TEST_F(FileCommands, MachineModelChosenAgainStoresOnlyTheColours)
{
    CFrameServices::SMachineModel reply;
    reply.machineIndex = 0;
    reply.background = RGB(1, 2, 3);
    reply.hoop = RGB(4, 5, 6);
    reply.centreLine = RGB(7, 8, 9);
    reply.machineStart = RGB(10, 11, 12);
    reply.reference = 2;
    fileFrame.modelReply = reply;
    const double scale = doc.m_Scale;
    Run(ID_TOOL_MACHINE_MODEL_SETTING);
    EXPECT_EQ(fileFrame.shownModel.machineIndex, 0);
    ASSERT_EQ(fileFrame.savedColours.size(), 1u);
    EXPECT_EQ(fileFrame.savedColours[0],
              (std::array<COLORREF, 4>{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)}));
    EXPECT_EQ(Snapshots(), 2u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_MachineSelecter.GetMachineIndex(), 0);
    EXPECT_EQ(doc.m_Scale, scale);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    // Asked again, the view shows the colours it took.
    fileFrame.modelReply.reset();
    Run(ID_TOOL_MACHINE_MODEL_SETTING);
    EXPECT_EQ(fileFrame.shownModel.hoop, RGB(4, 5, 6));
    EXPECT_EQ(Snapshots(), 2u);
}

// A square bitmap of 600 pixels at 10 dots per inch is 1524 mm wide, far beyond the
// range: centred on 0 its side is even, so scaled to 31000 it spans -15500..15500 and
// lands at 16384 - 15500 = 884.
TEST_F(FileCommands, ImageTooLargeWithoutMachineIsScaledTo31000)
{
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(394);
    image.setDotsPerMeterY(394);
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    ASSERT_TRUE(image.save(path, "BMP"));
    fileFrame.imagePath = path;
    Run(ID_FILE_IMPORT);
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{884, 884, 31000, 31000}));
    EXPECT_EQ(doc.m_ImagePath, path);
    EXPECT_TRUE(doc.m_Picture.IsLoaded());
    EXPECT_EQ(fileFrame.savedImageFolder, path);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Snapshots(), 2u);
    // A second import asks first; No keeps the picture.
    boxes.Reply(IDNO);
    fileFrame.imagePath = dir.filePath(QStringLiteral("other.bmp"));
    Run(ID_FILE_IMPORT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("There is already an image data which have been imported. Can I delete it?"));
    EXPECT_EQ(doc.m_ImagePath, path);
    EXPECT_EQ(Snapshots(), 2u);
}

// A picture whose header declares more pixels than the background can hold (a 154-byte
// bitmap of 5000 x 5000) is refused with a message before it is decoded; the design
// takes no picture and no change.
TEST_F(FileCommands, APictureTooLargeForTheBackgroundIsRefusedWithAMessage)
{
    QByteArray bytes(154, '\0');
    const unsigned char head[] = {'B', 'M', 154, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                                  0,   0,   0,   0x88, 0x13, 0, 0, 0x88, 0x13, 0, 0,  1, 0, 24, 0};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    const QString path = dir.filePath(QStringLiteral("lying.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    fileFrame.imagePath = path;
    Run(ID_FILE_IMPORT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("The picture is too large to be used as the background image."));
    EXPECT_FALSE(doc.m_Picture.IsLoaded());
    EXPECT_TRUE(fileFrame.savedImageFolder.isEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Snapshots(), 1u);
}

// A picture that is refused, as too large or as one that cannot be read (a file that is
// not there, or whose bytes no image reader decodes, such as a drawing typed under the
// picture type), leaves the background picture there was as it was: the image, its
// path and its place, and no change to undo. The one that cannot be read says so.
TEST_F(FileCommands, ARefusedPictureLeavesThePictureThereWas)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString first = dir.filePath(QStringLiteral("first.bmp"));
    ASSERT_TRUE(image.save(first, "BMP"));
    fileFrame.imagePath = first;
    Run(ID_FILE_IMPORT);
    ASSERT_TRUE(doc.m_Picture.IsLoaded());
    const CImageRect place = doc.m_ImageRect;
    const QImage shown = doc.m_Picture.GetImage();
    const std::size_t snapshots = Snapshots();

    QByteArray lying(154, '\0');
    const unsigned char head[] = {'B', 'M', 154, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                                  0,   0,   0,   0x88, 0x13, 0, 0, 0x88, 0x13, 0, 0,  1, 0, 24, 0};
    std::copy(std::begin(head), std::end(head), lying.begin());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {"lying.bmp", lying, "The picture is too large to be used as the background image."},
        {"drawing.bmp", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", "Failed to read the file."},
        {"missing.bmp", {}, "Failed to read the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        boxes.Clear();
        boxes.Reply(IDYES); // replace the picture there is
        fileFrame.imagePath = path;
        Run(ID_FILE_IMPORT);
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].text, QString::fromLatin1(c.text));
        EXPECT_EQ(doc.m_ImagePath, first);
        EXPECT_EQ(doc.m_ImageRect, place);
        ASSERT_TRUE(doc.m_Picture.IsLoaded());
        EXPECT_EQ(doc.m_Picture.GetImage(), shown);
        EXPECT_EQ(fileFrame.savedImageFolder, first);
        EXPECT_EQ(Snapshots(), snapshots);
    }
}

} // namespace view_file_commands_test

namespace view_file_commands_test {

// Red pixels of the view's picture on a device row from x0 to x1 (y fixed), or on a
// column.
int RedOnRow(const QImage& image, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    return n;
}
int RedOnColumn(const QImage& image, int x, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    return n;
}

// Playback: three needle points in palette colour 2 (red), a stitch from the first to
// the second along device row 100 and one from the second to the third along column
// 250. At position 1 only the first stitch is drawn; at position 2 both; with the
// dialog closed the design (which has no outlines) draws neither.
TEST_F(FileCommands, PlaybackDrawsNeedlePointsUpToThePosition)
{
    std::vector<CNeedlePoint> points;
    for (const QPoint device : {QPoint(50, 100), QPoint(250, 100), QPoint(250, 280)}) {
        CNeedlePoint p;
        const CPoint model = Model(device);
        p.x = static_cast<short>(model.x);
        p.y = static_cast<short>(model.y);
        p.m_Color = 2;
        points.push_back(p);
    }
    doc.m_SlowDrawPoints = points;
    CSlowDrawState& state = view->m_SlowDraw;
    state.open = true;
    state.total = 3;
    state.marker = false;
    state.count = false;
    const auto paint = [&](int position) {
        state.position = position;
        state.drawn = false;
        view->Invalidate();
        view->viewport()->grab(); // paints the back buffer
        EXPECT_EQ(state.drawn, state.open);
        return view->BackBuffer().copy();
    };
    // Away from the ends, where a stitch of one pixel more or less would not count.
    const QImage one = paint(1);
    EXPECT_GT(RedOnRow(one, 100, 80, 220), 130);
    EXPECT_EQ(RedOnColumn(one, 250, 130, 250), 0);
    const QImage two = paint(2);
    EXPECT_GT(RedOnRow(two, 100, 80, 220), 130);
    EXPECT_GT(RedOnColumn(two, 250, 130, 250), 110);
    state.open = false;
    const QImage closed = paint(2);
    EXPECT_EQ(RedOnRow(closed, 100, 80, 220), 0);
    EXPECT_EQ(RedOnColumn(closed, 250, 130, 250), 0);
}

} // namespace view_file_commands_test
