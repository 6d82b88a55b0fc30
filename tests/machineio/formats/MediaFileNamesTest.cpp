// File names on media matched whatever their case, one look-up at a time or through a
// folder read once.
#include "machineio/formats/MediaFileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A card folder as another system may leave it: names in either case, two copies of
// one name in different cases, a folder named like a program, a link to nowhere.
class MediaFileNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/";
        for (const char* name : {"VRT001.sew", "vrt002.SEW", "VRT003.SEW", "vrt003.sew", "utps0001.sew"}) {
            QFile f(m_folder + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(m_folder).mkdir("UTPS0002.SEW"));
        ASSERT_TRUE(QDir(m_folder).mkdir("utps0003.SEW"));
        ASSERT_TRUE(QFile::link(m_folder + "nowhere", m_folder + "GONE.sew"));
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

TEST_F(MediaFileNamesTest, TheFolderReadOnceFindsWhatEachLookUpFinds)
{
    struct Case
    {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"VRT001.sew", "VRT001.sew"}, // as it is
        {"VRT001.SEW", "VRT001.sew"}, // another case
        {"VRT002.sew", "vrt002.SEW"},
        {"Vrt003.Sew", "VRT003.SEW"}, // two copies: the first in name order
        {"vrt003.sew", "vrt003.sew"}, // the exact name before any other
        {"UTPS0001.SEW", "utps0001.sew"},
        {"UTPS0002.SEW", "UTPS0002.SEW"}, // a folder of that very name exists
        {"UTPS0003.SEW", "UTPS0003.SEW"}, // folders are not taken for another case
        {"gone.SEW", "GONE.sew"},         // a link to nowhere is an entry all the same
        {"VRT009.sew", "VRT009.sew"},     // none: the name as asked
    };
    const CMediaFolderIndex index(m_folder);
    EXPECT_EQ(index.Folder(), m_folder);
    for (const Case& c : cases) {
        EXPECT_EQ(FindMediaFile(m_folder, c.asked), m_folder + c.found) << c.asked;
        EXPECT_EQ(index.Find(c.asked), m_folder + c.found) << c.asked;
    }
    // A folder that cannot be read holds nothing.
    const CMediaFolderIndex missing(m_folder + "missing/");
    EXPECT_EQ(missing.Find("VRT001.sew"), m_folder + "missing/VRT001.sew");
}
