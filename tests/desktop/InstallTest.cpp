// The installation, into a prefix of the test's own: the two programs, the desktop entry and the
// icon in the hicolor theme, each where a desktop looks for it, the entry valid and pointing at
// what was installed, the icons the drawing's pixels, and the installed programs working.
#include "RulesTestSupport.h"

#include "display/Drawings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace plimo {
namespace {

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<QTemporaryDir>();
        QStringList arguments = {QStringLiteral("--install"), QStringLiteral(PLIMO_BUILD_DIR), QStringLiteral("--prefix"),
                                 prefix->path()};
        if (!QStringLiteral(PLIMO_BUILD_CONFIG).isEmpty())
            arguments << QStringLiteral("--config") << QStringLiteral(PLIMO_BUILD_CONFIG);
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(PLIMO_CMAKE_COMMAND), arguments);
        installed = install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit
                 && install.exitCode() == 0;
        installLog = install.readAll().toStdString();
    }

    static void TearDownTestSuite() { prefix.reset(); }

    void SetUp() override { ASSERT_TRUE(installed) << installLog; }

    static QString installedPath(const QString& relative) { return prefix->filePath(relative); }

    static std::unique_ptr<QTemporaryDir> prefix;
    static bool installed;
    static std::string installLog;
};

std::unique_ptr<QTemporaryDir> InstallTest::prefix;
bool InstallTest::installed = false;
std::string InstallTest::installLog;

struct InstalledFile {
    const char* name;
    const char* path;  // under the prefix
    bool program;
};

void PrintTo(const InstalledFile& file, std::ostream* out) { *out << file.path; }

const InstalledFile kInstalledFiles[] = {
    {"Game", "bin/plimo", true},
    {"TileWriter", "bin/plimo-tiles", true},
    {"DesktopEntry", "share/applications/plimo.desktop", false},
    {"Icon16", "share/icons/hicolor/16x16/apps/plimo.png", false},
    {"Icon32", "share/icons/hicolor/32x32/apps/plimo.png", false},
};

class InstalledFileTest : public InstallTest, public ::testing::WithParamInterface<InstalledFile> {};

TEST_P(InstalledFileTest, LiesWhereTheDesktopLooks)
{
    const QFileInfo file(installedPath(QString::fromLatin1(GetParam().path)));
    EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
    EXPECT_EQ(file.isExecutable(), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Prefix, InstalledFileTest, ::testing::ValuesIn(kInstalledFiles), test::CaseName());

struct IconSize {
    int pixels;
    std::size_t image;  // in ProgramIconImages(): the 16-colour image of that size
};

void PrintTo(const IconSize& size, std::ostream* out) { *out << size.pixels; }

const IconSize kIconSizes[] = {{16, 2}, {32, 1}};

class InstalledIconTest : public InstallTest, public ::testing::WithParamInterface<IconSize> {};

TEST_P(InstalledIconTest, IsTheIconDrawingPixelForPixel)
{
    const int size = GetParam().pixels;
    const QString path = installedPath(QStringLiteral("share/icons/hicolor/%1x%1/apps/plimo.png").arg(size));
    const QImage icon(path, "PNG");
    ASSERT_FALSE(icon.isNull()) << path.toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(icon.convertToFormat(QImage::Format_RGB32),
              ProgramIconImages().at(GetParam().image).convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Prefix, InstalledIconTest, ::testing::ValuesIn(kIconSizes),
                         [](const auto& info) { return "Size" + std::to_string(info.param.pixels); });

// The keys of a desktop entry's [Desktop Entry] group, read the way desktops read them (QSettings
// would take the ';' of a list for the start of a comment).
std::map<QString, QString> DesktopEntryKeys(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::map<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && !line.startsWith(QLatin1Char('#')) && line.contains(QLatin1Char('=')))
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    }
    return keys;
}

TEST_F(InstallTest, DesktopEntryStartsTheInstalledGameUnderItsIcon)
{
    std::map<QString, QString> entry = DesktopEntryKeys(installedPath(QStringLiteral("share/applications/plimo.desktop")));
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Plimo Maze Test");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(entry["Categories"], "Game;LogicGame;");
    const QString program = entry["Exec"];
    EXPECT_TRUE(QFileInfo(installedPath(QStringLiteral("bin/") + program)).isExecutable()) << program.toStdString();
    const QString icon = entry["Icon"];
    for (const char* size : {"16x16", "32x32"}) {
        EXPECT_TRUE(QFileInfo::exists(installedPath(QStringLiteral("share/icons/hicolor/%1/apps/%2.png")
                                                        .arg(QLatin1String(size), icon))))
            << "icon '" << icon.toStdString() << "' at " << size;
    }
}

TEST_F(InstallTest, DesktopEntryPassesTheValidator)
{
    const QString validator = QStringLiteral(PLIMO_DESKTOP_FILE_VALIDATE);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installedPath(QStringLiteral("share/applications/plimo.desktop"))});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QByteArray said = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.trimmed().isEmpty()) << "no hints either: " << said.toStdString();
}

TEST_F(InstallTest, InstalledTileWriterWritesTheTiles)
{
    const QTemporaryDir folder;
    QProcess tiles;
    tiles.start(installedPath(QStringLiteral("bin/plimo-tiles")), {folder.path()});
    ASSERT_TRUE(tiles.waitForFinished(30000));
    EXPECT_EQ(tiles.exitCode(), 0) << tiles.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 13);
}

}  // namespace
}  // namespace plimo
