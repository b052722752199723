// The installation, into a prefix of the test's own: the two programs and the launcher, the
// desktop entry, the icon in the hicolor theme, the AppStream metadata and the manual pages, each
// where a desktop looks for it, the entry valid and pointing at what was installed, the icons the
// drawing's pixels at every size, every file that states the game's version stating the build's,
// and the installed programs working.
#include "RulesTestSupport.h"

#include "desktop/IconFile.h"
#include "pictures/IconSizes.h"
#include "display/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace plimo {
namespace {

// What a program said on its standard output and error together, and how it ended; a program
// that did not end within its time counts as having failed.
struct Ran {
    bool succeeded = false;  // ended by itself with exit code 0
    std::string said;
};

Ran RunToEnd(const QString& program, const QStringList& arguments, int seconds = 30)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(seconds * 1000);
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAll().toStdString()};
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<QTemporaryDir>();
        QStringList arguments = {QStringLiteral("--install"), QStringLiteral(PLIMO_BUILD_DIR), QStringLiteral("--prefix"),
                                 prefix->path()};
        if (!QStringLiteral(PLIMO_BUILD_CONFIG).isEmpty())
            arguments << QStringLiteral("--config") << QStringLiteral(PLIMO_BUILD_CONFIG);
        const Ran install = RunToEnd(QStringLiteral(PLIMO_CMAKE_COMMAND), arguments, 60);
        installed = install.succeeded;
        installLog = install.said;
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

// The game's id among desktop applications names both its menu entry and its metadata.
constexpr const char* kDesktopEntry = "share/applications/org.plimo.mazetest.desktop";
constexpr const char* kMetainfo = "share/metainfo/org.plimo.mazetest.metainfo.xml";

struct InstalledFile {
    const char* name;
    const char* path;  // under the prefix
    bool program;
};

void PrintTo(const InstalledFile& file, std::ostream* out) { *out << file.path; }

const InstalledFile kInstalledFiles[] = {
    {"Game", PLIMO_BINDIR "/plimo", true},
    {"TileWriter", PLIMO_BINDIR "/plimo-tiles", true},
    {"Launcher", PLIMO_BINDIR "/plimo-start", true},
    {"DesktopEntry", kDesktopEntry, false},
    {"Metainfo", kMetainfo, false},
    {"GameManual", "share/man/man6/plimo.6", false},
    {"TileWriterManual", "share/man/man6/plimo-tiles.6", false},
    {"LauncherManual", "share/man/man6/plimo-start.6", false},
    {"GermanGameManual", "share/man/de/man6/plimo.6", false},
    {"GermanTileWriterManual", "share/man/de/man6/plimo-tiles.6", false},
    {"GermanLauncherManual", "share/man/de/man6/plimo-start.6", false},
};

class InstallFileTest : public InstallTest, public ::testing::WithParamInterface<InstalledFile> {};

TEST_P(InstallFileTest, LiesWhereTheDesktopLooks)
{
    const QFileInfo file(installedPath(QString::fromLatin1(GetParam().path)));
    EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
    EXPECT_EQ(file.isExecutable(), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Prefix, InstallFileTest, ::testing::ValuesIn(kInstalledFiles), test::CaseName());

QString InstalledIconPath(int pixels)
{
    return QStringLiteral("share/icons/hicolor/%1x%1/apps/plimo.png").arg(pixels);
}

class InstallIconTest : public InstallTest, public ::testing::WithParamInterface<IconSize> {};

TEST_P(InstallIconTest, IsTheIconDrawingScaledByWholePixels)
{
    const int size = GetParam().pixels;
    const QString path = installedPath(InstalledIconPath(size));
    const QImage icon(path, "PNG");
    ASSERT_FALSE(icon.isNull()) << path.toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32), IconThemeImage(GetParam()).convertToFormat(QImage::Format_ARGB32));
}

INSTANTIATE_TEST_SUITE_P(Prefix, InstallIconTest, ::testing::ValuesIn(kIconSizes),
                         [](const auto& info) { return "Size" + std::to_string(info.param.pixels); });

// The build's list of sizes to install and the program's own are the same: the theme holds the
// icon at each size the window offers, and at no other.
TEST_F(InstallTest, IconThemeHoldsTheIconAtTheWindowsSizesAlone)
{
    const QDir theme(installedPath(QStringLiteral("share/icons/hicolor")));
    QStringList expected;
    for (const IconSize& size : kIconSizes)
        expected << QStringLiteral("%1x%1").arg(size.pixels);
    QStringList installed = theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    expected.sort();
    installed.sort();
    EXPECT_EQ(installed, expected);
}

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
    std::map<QString, QString> entry = DesktopEntryKeys(installedPath(QString::fromLatin1(kDesktopEntry)));
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Plimo Maze Test");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(entry["GenericName"], "Puzzle game");
    EXPECT_EQ(entry["Comment"], "Shift the block with the corner switches until all four plates latch");
    EXPECT_EQ(entry["Categories"], "Game;LogicGame;");
    // A launch through the entry shows the desktop's launch feedback until the window is up.
    EXPECT_EQ(entry["StartupNotify"], "true");
    // The X11 class of the game's windows is the application title (WM_CLASS "plimo", "brenvik").
    EXPECT_EQ(entry["StartupWMClass"].toStdString(), kApplicationTitle);
    const QString program = entry["Exec"];
    EXPECT_TRUE(QFileInfo(installedPath(QStringLiteral(PLIMO_BINDIR "/") + program)).isExecutable()) << program.toStdString();
    const QString icon = entry["Icon"];
    for (const IconSize& size : kIconSizes) {
        EXPECT_TRUE(QFileInfo::exists(installedPath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png")
                                                        .arg(size.pixels)
                                                        .arg(icon))))
            << "icon '" << icon.toStdString() << "' at " << size.pixels;
    }
}

// A German desktop shows the entry's texts in German: each key a player reads has its German
// form, and that form is not the English one (the game's name stays the same in every language).
TEST_F(InstallTest, DesktopEntrySpeaksGerman)
{
    std::map<QString, QString> entry = DesktopEntryKeys(installedPath(QString::fromLatin1(kDesktopEntry)));
    for (const char* key : {"GenericName", "Comment", "Keywords"}) {
        const QString english = entry[QString::fromLatin1(key)];
        const QString german = entry[QString::fromLatin1(key) + QStringLiteral("[de]")];
        EXPECT_FALSE(german.isEmpty()) << key;
        EXPECT_NE(german.toStdString(), english.toStdString()) << key;
    }
    EXPECT_EQ(entry["Name[de]"].toStdString(), entry["Name"].toStdString());
    // A list of keywords ends with its separator in every language.
    EXPECT_TRUE(entry["Keywords[de]"].endsWith(QLatin1Char(';'))) << entry["Keywords[de]"].toStdString();
}

TEST_F(InstallTest, DesktopEntryPassesTheValidator)
{
    const QString validator = QStringLiteral(PLIMO_DESKTOP_FILE_VALIDATE);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    const Ran validate = RunToEnd(validator, {installedPath(QString::fromLatin1(kDesktopEntry))});
    EXPECT_TRUE(validate.succeeded) << validate.said;
    EXPECT_TRUE(QByteArray::fromStdString(validate.said).trimmed().isEmpty()) << "no hints either: " << validate.said;
}

// The texts of the metadata's one-line elements, by element name, and the type of its launchable.
std::map<QString, QString> MetainfoTexts(const QString& path)
{
    const QStringList oneLine = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("summary"),
                                 QStringLiteral("project_license"), QStringLiteral("launchable")};
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::map<QString, QString> texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !oneLine.contains(xml.name()))
            continue;
        const QString name = xml.name().toString();
        if (name == QStringLiteral("launchable"))
            texts[QStringLiteral("launchable type")] = xml.attributes().value(QStringLiteral("type")).toString();
        texts[name] = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

TEST_F(InstallTest, MetainfoLaunchesTheDesktopEntryOfTheSameId)
{
    std::map<QString, QString> metainfo = MetainfoTexts(installedPath(QString::fromLatin1(kMetainfo)));
    const QString entryFile = QFileInfo(QString::fromLatin1(kDesktopEntry)).fileName();
    EXPECT_EQ(metainfo["id"] + QStringLiteral(".desktop"), entryFile);
    EXPECT_EQ(QFileInfo(QString::fromLatin1(kMetainfo)).fileName(), metainfo["id"] + QStringLiteral(".metainfo.xml"));
    EXPECT_EQ(metainfo["launchable type"], "desktop-id");
    EXPECT_EQ(metainfo["launchable"], entryFile);
    EXPECT_EQ(metainfo["name"], DesktopEntryKeys(installedPath(QString::fromLatin1(kDesktopEntry)))["Name"]);
    EXPECT_EQ(metainfo["project_license"], "MIT");
}

// The texts (or, given one, an attribute's values) of the metadata's elements named child inside
// its elements named parent, in their order.
QStringList MetainfoItems(const QString& path, const QString& parent, const QString& child,
                          const QString& attribute = {})
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QStringList items;
    int inParent = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == parent)
            --inParent;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == parent)
            ++inParent;
        else if (inParent > 0 && xml.name() == child)
            items << (attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return items;
}

// A software centre offers the commands a package provides: the three programs, each installed.
TEST_F(InstallTest, MetainfoProvidesTheInstalledPrograms)
{
    QStringList programs;
    for (const InstalledFile& file : kInstalledFiles) {
        if (file.program)
            programs << QFileInfo(QString::fromLatin1(file.path)).fileName();
    }
    QStringList provided = MetainfoItems(installedPath(QString::fromLatin1(kMetainfo)), QStringLiteral("provides"),
                                         QStringLiteral("binary"));
    programs.sort();
    provided.sort();
    EXPECT_EQ(provided, programs);
}

// Every button is pressed with the pointer, or reached with Tab and pressed with Space.
TEST_F(InstallTest, MetainfoSupportsTheKeyboardAndThePointer)
{
    QStringList controls = MetainfoItems(installedPath(QString::fromLatin1(kMetainfo)), QStringLiteral("supports"),
                                         QStringLiteral("control"));
    controls.sort();
    EXPECT_EQ(controls, QStringList({QStringLiteral("keyboard"), QStringLiteral("pointing")}));
}

// Every file that states the game's version states the build's: the installed metadata and manual
// pages, and the Debian package's changelog, which the build can't write. The changelog states a
// Debian version, the upstream one with a revision, which Debian raises on its own (a new
// revision, a non-maintainer upload, a binNMU, a stable update) without a new release.
enum class Statement { MetainfoRelease, ManualHeader, ChangelogEntry };

struct VersionFile {
    const char* name;
    const char* path;  // under the prefix, or in the source tree
    Statement statement;
    bool installed;
};

void PrintTo(const VersionFile& file, std::ostream* out) { *out << file.path; }

const VersionFile kVersionFiles[] = {
    {"MetainfoRelease", kMetainfo, Statement::MetainfoRelease, true},
    {"GameManual", "share/man/man6/plimo.6", Statement::ManualHeader, true},
    {"TileWriterManual", "share/man/man6/plimo-tiles.6", Statement::ManualHeader, true},
    {"LauncherManual", "share/man/man6/plimo-start.6", Statement::ManualHeader, true},
    {"GermanGameManual", "share/man/de/man6/plimo.6", Statement::ManualHeader, true},
    {"GermanTileWriterManual", "share/man/de/man6/plimo-tiles.6", Statement::ManualHeader, true},
    {"GermanLauncherManual", "share/man/de/man6/plimo-start.6", Statement::ManualHeader, true},
    {"DebianChangelog", "debian/changelog", Statement::ChangelogEntry, false},
};

// The upstream part of a Debian version [EPOCH:]UPSTREAM[-REVISION]: what lies between the
// epoch's colon and the last hyphen. A binNMU (+b1), an NMU (.1) or a stable update (~deb12u1)
// extends the revision only.
QString DebianUpstreamVersion(const QString& version)
{
    const qsizetype colon = version.indexOf(QLatin1Char(':'));
    const QString withoutEpoch = colon >= 0 ? version.mid(colon + 1) : version;
    const qsizetype hyphen = withoutEpoch.lastIndexOf(QLatin1Char('-'));
    return hyphen >= 0 ? withoutEpoch.left(hyphen) : withoutEpoch;
}

struct DebianVersionCase {
    const char* name;
    const char* version;
    const char* upstream;
};

void PrintTo(const DebianVersionCase& value, std::ostream* out) { *out << value.version; }

const DebianVersionCase kDebianVersionCases[] = {
    {"FirstRevision", "1.00-1", "1.00"},
    {"LaterRevision", "1.00-12", "1.00"},
    {"BinNmu", "1.00-1+b1", "1.00"},
    {"NonMaintainerUpload", "1.00-1.1", "1.00"},
    {"StableUpdate", "1.00-1~deb12u1", "1.00"},
    {"Epoch", "1:1.00-2", "1.00"},
    {"HyphenInUpstream", "1.00-rc1-1", "1.00-rc1"},
    {"OtherRelease", "1.01-1", "1.01"},
    {"NativeBinNmu", "1.00+b1", "1.00+b1"},
};

class DebianVersionTest : public ::testing::TestWithParam<DebianVersionCase> {};

TEST_P(DebianVersionTest, UpstreamPartIsBeforeTheRevision)
{
    EXPECT_EQ(DebianUpstreamVersion(QString::fromLatin1(GetParam().version)).toStdString(), GetParam().upstream);
}

INSTANTIATE_TEST_SUITE_P(Changelog, DebianVersionTest, ::testing::ValuesIn(kDebianVersionCases), test::CaseName());

// The version the file states, or what it holds instead of a statement.
QString StatedVersion(const QString& path, Statement statement)
{
    if (statement == Statement::MetainfoRelease) {
        const QStringList releases = MetainfoItems(path, QStringLiteral("releases"), QStringLiteral("release"),
                                                   QStringLiteral("version"));
        return releases.isEmpty() ? QStringLiteral("(no release)") : releases.front();  // the newest comes first
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // A manual page's header: .TH NAME SECTION DATE "SOURCE VERSION" "MANUAL"; a changelog's
    // newest entry comes first: "plimo (VERSION) unstable; urgency=medium".
    const QRegularExpression pattern(statement == Statement::ManualHeader
                                         ? QStringLiteral("^\\.TH \\S+ 6 \\S+ \"Plimo Maze Test ([^\"]*)\"")
                                         : QStringLiteral("\\Aplimo \\(([^)]*)\\) "),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("(no version in: %1)").arg(text.left(80));
}

class InstallVersionFileTest : public InstallTest, public ::testing::WithParamInterface<VersionFile> {};

TEST_P(InstallVersionFileTest, StatesTheBuildsVersion)
{
    const VersionFile& file = GetParam();
    const QString path = file.installed ? installedPath(QString::fromLatin1(file.path))
                                        : QStringLiteral(PLIMO_SOURCE_DIR "/") + QString::fromLatin1(file.path);
    // Compared as standard strings, which a failure prints as text (a QString as its bytes).
    const std::string stated = StatedVersion(path, file.statement).toStdString();
    if (file.statement == Statement::ChangelogEntry) {
        EXPECT_EQ(DebianUpstreamVersion(QString::fromStdString(stated)).toStdString(), PLIMO_VERSION)
            << path.toStdString() << " states " << stated;
    } else {
        EXPECT_EQ(stated, PLIMO_VERSION) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Prefix, InstallVersionFileTest, ::testing::ValuesIn(kVersionFiles), test::CaseName());

// A software centre shows the release's notes and, to a German player, the German summary and
// description.
TEST_F(InstallTest, MetainfoDescribesTheReleaseAndSpeaksGerman)
{
    const QString path = installedPath(QString::fromLatin1(kMetainfo));
    const QStringList notes = MetainfoItems(path, QStringLiteral("release"), QStringLiteral("p"));
    const QStringList languages = MetainfoItems(path, QStringLiteral("component"), QStringLiteral("summary"),
                                                QStringLiteral("xml:lang"));
    EXPECT_EQ(notes.size(), 2) << "the release's description, in English and in German";
    EXPECT_EQ(languages.join(QLatin1Char(',')).toStdString(), ",de") << "the summary, in English and in German";
    const QStringList paragraphs = MetainfoItems(path, QStringLiteral("description"), QStringLiteral("p"),
                                                 QStringLiteral("xml:lang"));
    EXPECT_EQ(paragraphs.count(QStringLiteral("de")), paragraphs.count(QString())) << "a German paragraph each";
}

TEST_F(InstallTest, MetainfoPassesTheValidator)
{
    const QString validator = QStringLiteral(PLIMO_APPSTREAMCLI);
    if (validator.isEmpty())
        GTEST_SKIP() << "appstreamcli (appstream) is not installed";
    const Ran validate = RunToEnd(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         QStringLiteral("--pedantic"), installedPath(QString::fromLatin1(kMetainfo))});
    EXPECT_TRUE(validate.succeeded) << validate.said;
    // Each issue, even a pedantic one, is a line that starts with its level: E, W, I or P.
    EXPECT_FALSE(QString::fromStdString(validate.said)
                     .contains(QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)))
        << "no hints either: " << validate.said;
}

TEST_F(InstallTest, InstalledTileWriterWritesTheTiles)
{
    const QTemporaryDir folder;
    const Ran tiles = RunToEnd(installedPath(QStringLiteral(PLIMO_BINDIR "/plimo-tiles")), {folder.path()});
    EXPECT_TRUE(tiles.succeeded) << tiles.said;
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(), 13);
}

}  // namespace
}  // namespace plimo
