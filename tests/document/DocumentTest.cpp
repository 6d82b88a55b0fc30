/*
 * Checks a design document and the application settings it reads, through their public fields and
 * calls. The cases on the fixture run inside a temporary directory, with the user folders, the
 * settings store and the shared services all redirected there, so stored values and autosave
 * copies can be compared by exact path. They follow an autosave copy from the title that names it,
 * through renaming, to the close that deletes it. The plain cases need no folders and cover the
 * starting values, the start point, view updates and palette lookups.
 */
#include "DocumentTestSupport.h"

#include "document/AppServices.h"
#include "model/PlaneGeometry.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A private data folder and settings file for one test.
class DocumentFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp here, before a path is built from a directory that does not
        // exist.
        ASSERT_TRUE(m_dir.isValid());
        // Only the data folder is made, since the cases write files there; "docs" and "pics" serve
        // just as path strings to compare.
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("data")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Each folder ends in a slash, so a file name can be appended directly, and the loaded
        // settings are expected to give the slash back.
        m_folders = std::make_unique<platform::ScopedFolderOverride>(platform::ScopedFolderOverride::Folders{
            .userData = m_dir.filePath(QStringLiteral("data")) + QLatin1Char('/'),
            .documents = m_dir.filePath(QStringLiteral("docs")) + QLatin1Char('/'),
            .pictures = m_dir.filePath(QStringLiteral("pics")) + QLatin1Char('/')});
        m_settings = std::make_unique<ScopedSettingsDirectory>(m_dir.path());
        // The documents read the settings into services of the case's own, so what a
        // case stores there (the DXF unit) is not left to the cases after it.
        SetAppServices(&m_app);
    }
    // Runs before the fixture's members are destroyed, so the shared pointer is dropped while
    // m_app still exists.
    void TearDown() override { SetAppServices(nullptr); }

    // An empty name gives the data folder itself with its trailing slash, which the folder
    // settings case relies on.
    QString DataFile(const QString& name) const { return m_dir.filePath(QStringLiteral("data/") + name); }

    // Replaces what the file held, as WriteOnly truncates. A failed open ends only this helper:
    // the failure is recorded and the calling case goes on.
    static void Touch(const QString& path, const QByteArray& bytes = "copy")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Declared first and so destroyed last: the folder and settings overrides end while the
    // directory is still there.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::ScopedFolderOverride> m_folders;
    std::unique_ptr<ScopedSettingsDirectory> m_settings;
    CAppServices m_app;
};
} // namespace

TEST(Document, ConstructionGivesTheInitialValues)
{
    CQV518KDoc doc;
    EXPECT_EQ(doc.m_Scale, 0.025);
    EXPECT_EQ(doc.m_ViewZoom, 1.0);
    EXPECT_EQ(doc.m_EndCode, 111);
    // Construction alone gives 12.7; OnNewDocument replaces it with 20.0 when no setting is
    // stored.
    EXPECT_EQ(doc.m_MaxPitch, 12.7);
    EXPECT_EQ(doc.m_MinPitch, 0.05);
    EXPECT_EQ(doc.m_MaxLength, 12.7);
    EXPECT_FALSE(doc.m_MachineSelecter.IsMachineSelected());
    EXPECT_EQ(doc.m_UndoIndex, 0);
    // The order matters, because the lookups return positions in this list: 0x0000FF is found at
    // index 2.
    const std::vector<DWORD> palette = {0x646464, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xC8C800,
                                        0x00C8C8, 0xC8C8C8, 0x000000, 0xAA0000, 0x0000AA, 0xAA00AA,
                                        0x00AA00, 0xAAAA00, 0x00AAAA, 0x464646};
    EXPECT_EQ(doc.m_Palette, palette);
    for (int value : doc.m_DisplaySwitches)
        EXPECT_EQ(value, 1);
}

TEST(Document, FirstOutlineSetsTheStartPoint)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{100, -200}, {300, 300}}), true);
    // The start point comes from the outline's first needle point, (100, -200), each coordinate
    // shifted by 32768 and halved: (16434, 16284).
    EXPECT_EQ(doc.m_StartPoint, CPoint((100 + 32768) / 2, (-200 + 32768) / 2));
    EXPECT_TRUE(doc.IsModified());
    doc.AddOutline(MakeStitchOutline({{500, 500}, {600, 600}}), false);
    EXPECT_EQ(doc.m_StartPoint, CPoint((100 + 32768) / 2, (-200 + 32768) / 2));
    // The second argument sets the modified flag both ways: false clears the mark the first call
    // left.
    EXPECT_FALSE(doc.IsModified());
    doc.InsertOutline(0, MakeStitchOutline({{7, 7}, {8, 8}}));
    ASSERT_EQ(doc.m_Outlines.size(), 3u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[0].x, 7);
    // Inserting takes no such argument and leaves the flag as it was.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentFolders, NewDocumentTakesTheParameterSettings)
{
    CQV518KDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_MaxPitch, 20.0);
    EXPECT_EQ(doc.m_MinPitch, 0.05);
    EXPECT_EQ(doc.m_MaxLength, 20.0);

    // Pitches and lengths are stored as whole hundredths: 1270 is read as 12.7, 10 as 0.1 and 355
    // as 3.55.
    WriteProfileInt(QStringLiteral("Parameter"), QStringLiteral("Maximum Pitch"), 1270);
    WriteProfileInt(QStringLiteral("Parameter"), QStringLiteral("Minimum Pitch"), 10);
    WriteProfileInt(QStringLiteral("Parameter"), QStringLiteral("Maximum Length"), 355);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("DXF Unit"), 1);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_MaxPitch, 12.7);
    EXPECT_EQ(doc.m_MinPitch, 0.1);
    EXPECT_EQ(doc.m_MaxLength, 3.55);
    // The unit goes into the shared services, here the fixture's m_app, not into the document.
    EXPECT_EQ(GetAppServices().m_DxfUnit, 1);
}

TEST_F(DocumentFolders, FolderSettingsDefaultToTheDocumentsFolderAndSaveAsOneGroup)
{
    CAppServices app;
    app.LoadSettings();
    const QString documents = m_dir.filePath(QStringLiteral("docs")) + QLatin1Char('/');
    EXPECT_EQ(app.m_EmbFolder, documents);
    EXPECT_EQ(app.m_DxfFolder, documents);
    EXPECT_EQ(app.m_ImageFolder, m_dir.filePath(QStringLiteral("pics")) + QLatin1Char('/'));
    EXPECT_EQ(app.m_CurrentDirectory, DataFile(QString()));
    EXPECT_FALSE(app.m_Thumbnails);

    app.m_EmbFolder = QStringLiteral("/designs/");
    app.m_Thumbnails = true;
    app.SaveSettings(1);
    EXPECT_EQ(GetProfileString(QStringLiteral("Folder Info"), QStringLiteral("EMB")),
              QStringLiteral("/designs/"));
    // The switch is stored as text, not as a number.
    EXPECT_EQ(GetProfileString(QStringLiteral("Folder Info"), QStringLiteral("Thumbnails")),
              QStringLiteral("TRUE"));
    // A second object starts without the changed values, so they can only come from the store.
    CAppServices reloaded;
    reloaded.LoadSettings();
    EXPECT_EQ(reloaded.m_EmbFolder, QStringLiteral("/designs/"));
    EXPECT_TRUE(reloaded.m_Thumbnails);
}

TEST_F(DocumentFolders, AutosavePathFollowsTheTitle)
{
    CQV518KDoc doc;
    doc.SetTitle(QStringLiteral("a.emb"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("a"));
    EXPECT_EQ(doc.GetAutosavePath(), DataFile(QStringLiteral("Autosaved_a.ema")));

    // Renaming moves an existing copy, and creates none when there is none.
    Touch(doc.GetAutosavePath());
    doc.SetTitle(QStringLiteral("b.emb"));
    EXPECT_FALSE(QFile::exists(DataFile(QStringLiteral("Autosaved_a.ema"))));
    EXPECT_TRUE(QFile::exists(DataFile(QStringLiteral("Autosaved_b.ema"))));
    // Removed so that the next change of title has no copy to move.
    QFile::remove(DataFile(QStringLiteral("Autosaved_b.ema")));
    doc.SetTitle(QStringLiteral("c"));
    EXPECT_FALSE(QFile::exists(DataFile(QStringLiteral("Autosaved_c.ema"))));

    // A copy reopened at start-up keeps its name without a second prefix.
    CQV518KDoc reopened;
    reopened.SetTitle(QStringLiteral("Autosaved_d.ema"));
    EXPECT_EQ(reopened.GetAutosavePath(), DataFile(QStringLiteral("Autosaved_d.ema")));
}

TEST_F(DocumentFolders, ClosingDeletesTheAutosaveCopy)
{
    CQV518KDoc doc;
    doc.SetTitle(QStringLiteral("pocket.emb"));
    Touch(doc.GetAutosavePath());
    doc.OnCloseDocument();
    EXPECT_FALSE(QFile::exists(DataFile(QStringLiteral("Autosaved_pocket.ema"))));
}

// Two open documents of one title keep separate copies: closing one never deletes
// the other's recovery copy.
TEST_F(DocumentFolders, DocumentsOfTheSameTitleHaveTheirOwnAutosaveCopies)
{
    auto first = std::make_unique<CQV518KDoc>();
    first->SetPathName(m_dir.filePath(QStringLiteral("one/pocket.emb")));
    auto second = std::make_unique<CQV518KDoc>();
    second->SetPathName(m_dir.filePath(QStringLiteral("two/pocket.emb")));
    EXPECT_EQ(first->GetAutosavePath(), DataFile(QStringLiteral("Autosaved_pocket.ema")));
    // The second name is left open apart from its beginning and ending; it must only differ from
    // the first.
    EXPECT_NE(second->GetAutosavePath(), first->GetAutosavePath());
    EXPECT_TRUE(second->GetAutosavePath().startsWith(DataFile(QStringLiteral("Autosaved_pocket"))));
    EXPECT_TRUE(second->GetAutosavePath().endsWith(QStringLiteral(".ema")));

    Touch(first->GetAutosavePath(), "first");
    Touch(second->GetAutosavePath(), "second");
    const QString firstPath = first->GetAutosavePath();
    // Closing deletes the copy but leaves the object to its owner, hence the separate reset.
    second->OnCloseDocument();
    second.reset();
    EXPECT_TRUE(QFile::exists(firstPath));

    // Once the first is gone its name is free again.
    first->OnCloseDocument();
    first.reset();
    CQV518KDoc third;
    third.SetTitle(QStringLiteral("pocket"));
    EXPECT_EQ(third.GetAutosavePath(), DataFile(QStringLiteral("Autosaved_pocket.ema")));
}

TEST_F(DocumentFolders, AutosaveCopiesStayOutOfTheRecentFileList)
{
    QStringList recent;
    CDocument::SetRecentFileHandler([&recent](const QString& path) { recent << path; });
    CQV518KDoc doc;
    doc.SetPathName(QStringLiteral("/x/Autosaved_a.ema"));
    // An upper-case extension is kept out as well.
    doc.SetPathName(QStringLiteral("/x/Autosaved_b.EMA"));
    doc.SetPathName(QStringLiteral("/x/design.emb"));
    // Passing false keeps a path off the list, yet the document still takes its path and title
    // from it, as the last two checks show.
    doc.SetPathName(QStringLiteral("/x/other.emb"), false);
    // The handler is shared by all documents and holds a reference to the local list, so it must
    // be cleared before that list goes.
    CDocument::SetRecentFileHandler({});
    EXPECT_EQ(recent, QStringList{QStringLiteral("/x/design.emb")});
    EXPECT_EQ(doc.GetPathName(), QStringLiteral("/x/other.emb"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("other"));
}

TEST(Document, ViewsAreUpdatedExceptTheSender)
{
    struct View : CDocumentView
    {
        int updates = 0;
        long hint = 0;
        void OnUpdate(CDocumentView*, long h) override
        {
            ++updates;
            hint = h;
        }
    };
    CQV518KDoc doc;
    View a;
    View b;
    doc.AddView(&a);
    doc.AddView(&b);
    // Adding a view twice registers it once: the last update below reaches it one time, not two.
    doc.AddView(&a);
    doc.UpdateAllViews(&a, 7);
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(b.hint, 7);
    doc.RemoveView(&b);
    // With no sender no view is skipped, so a is now updated, while the removed b stays at 1.
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
}

TEST(Document, PaletteLookups)
{
    CQV518KDoc doc;
    EXPECT_EQ(doc.FindPaletteIndex(0x0000FF), 2);
    EXPECT_EQ(doc.FindNearestPaletteIndex(0x0000FE), 2);
    // Equidistant from entries 2 (0x0000FF) and 5 (0xC8C800) by channel differences: the first wins.
    doc.m_Palette = std::vector<DWORD>(16, 0xFFFFFF);
    // Both entries differ from black by 16 in a single channel and the white ones by 255 in all
    // three, so the tie goes to the lower index.
    doc.m_Palette[2] = 0x000010;
    doc.m_Palette[5] = 0x001000;
    // Black is not in this palette: without an exact match this lookup also gives the nearest
    // entry.
    EXPECT_EQ(doc.FindPaletteIndex(0x000000), 2);
    EXPECT_EQ(doc.FindNearestPaletteIndex(0x000000), 2);
    doc.m_Palette.clear();
    // An empty palette gives 0, which is no valid index there, so the result alone does not prove
    // that an entry exists.
    EXPECT_EQ(doc.FindNearestPaletteIndex(0x123456), 0);
    EXPECT_EQ(doc.FindPaletteIndex(0x123456), 0);
}
