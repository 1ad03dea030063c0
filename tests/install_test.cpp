// The install: every file the programs need in one directory, the start
// scripts, the menu entries, icons and metainfo; the installed game starts
// and lists the shipped levels, also from an install the user may not write.
#include "support/GameFixture.h"

#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <unistd.h>

using namespace tamblox;
namespace fs = std::filesystem;

namespace {

QString RunTool(const QString& program, const QStringList& arguments, int& exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// Starts a program headless, lets it run a while and ends it: whether it
// was still running then.
// Whether the program starts and is still running 2.5 s later; with
// `ready`, counted from when that file appears (the start script's copy
// into the user's directory ends with it, and hashing and copying a
// sanitizer build on a busy machine takes a while).
bool StartsAndRuns(const QString& program, const QProcessEnvironment& environment, const QString& user = {},
                   const fs::path& ready = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (user.isEmpty())
        process.start(program, {});
    else // as another user, without a shell
        process.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                       QStringLiteral("--clear-groups"), program});
    if (!process.waitForStarted(10000))
        return false;
    for (int waited = 0; !ready.empty() && !fs::exists(ready) && waited < 60000; waited += 100)
        if (process.waitForFinished(100))
            break;
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(2500);
    process.kill();
    process.waitForFinished(5000);
    return !ended;
}

} // namespace

class Install : public testing::Test {
protected:
    QTemporaryDir dir;
    fs::path prefix;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefix = fs::path(dir.path().toStdString()) / "prefix";
        int code = 0;
        const QString output = RunTool(QStringLiteral(TAMBLOX_CMAKE),
                                       {QStringLiteral("--install"), QStringLiteral(TAMBLOX_BUILD_DIR),
                                        QStringLiteral("--prefix"), QString::fromStdString(prefix.string())},
                                       code);
        ASSERT_EQ(code, 0) << output.toStdString();
    }
};

TEST_F(Install, LaysEveryFileTheProgramsNeed)
{
    const fs::path programs = prefix / "lib" / "quorvane-tamblox";
    std::vector<std::string> needed = {"quorvane_tamblox", "quorvane_tamblox_editor", "quorvane_tamblox_solve",
                                       ".version", "level05/background.bmp", "level05/wall.bmp", "player.bmp"};
    for (const char* name : TformMain::SkinFileNames)
        needed.emplace_back(name);
    for (int i = 1; i <= 20; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        needed.push_back("level" + n + ".qulev");
        needed.push_back("solutions/level" + n + ".qulog");
    }
    // the packs in their folders; their proofs stay in the repository
    for (const char* name : {"packs/first-steps/0001 First Steps 1.qulev", "packs/masters/0030 Masters 30.qulev"})
        needed.emplace_back(name);
    for (const std::string& name : needed)
        EXPECT_TRUE(fs::is_regular_file(programs / name)) << name;
    EXPECT_FALSE(fs::exists(programs / "proofs"));
    for (const char* name : {"quorvane_tamblox", "quorvane_tamblox_editor", "quorvane_tamblox_solve"})
        EXPECT_EQ(::access((programs / name).c_str(), X_OK), 0) << name;
    for (const char* name : {"quorvane-tamblox", "quorvane-tamblox-editor"})
        EXPECT_EQ(::access((prefix / "bin" / name).c_str(), X_OK), 0) << name;
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        for (const char* icon : {"org.quorvane.Tamblox.png", "org.quorvane.Tamblox.Editor.png"})
            EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor" / size / "apps" / icon)) << size << icon;
    const fs::path game = prefix / "share/applications/org.quorvane.Tamblox.desktop";
    const fs::path editor = prefix / "share/applications/org.quorvane.Tamblox.Editor.desktop";
    const fs::path metainfo = prefix / "share/metainfo/org.quorvane.Tamblox.metainfo.xml";
    for (const fs::path& p : {game, editor, metainfo})
        ASSERT_TRUE(fs::is_regular_file(p)) << p;
    // the entries start the scripts by their full path
    std::ifstream entry(game);
    const std::string text((std::istreambuf_iterator<char>(entry)), {});
    EXPECT_NE(text.find("Exec=\"" + (prefix / "bin/quorvane-tamblox").string() + "\" %f"), std::string::npos) << text;
    EXPECT_NE(text.find("Categories=Game;"), std::string::npos);

    // the desktop's own checks, where they are installed
    const QString desktopValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    int code = 0;
    if (!desktopValidate.isEmpty()) {
        const QString out = RunTool(desktopValidate, {QString::fromStdString(game.string()), QString::fromStdString(editor.string())}, code);
        EXPECT_EQ(code, 0) << out.toStdString();
        EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
    }
    if (!appstream.isEmpty()) {
        const QString out = RunTool(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                QString::fromStdString(metainfo.string())}, code);
        EXPECT_EQ(code, 0) << out.toStdString();
    }
    if (desktopValidate.isEmpty() || appstream.isEmpty())
        std::printf("note: desktop-file-validate or appstreamcli is not installed; their checks did not run\n");
}

TEST_F(Install, TheInstalledGameListsTheShippedLevelsAndStarts)
{
    const std::string programs = (prefix / "lib" / "quorvane-tamblox").string() + "/";
    ScriptedDialogs dialogs;
    {
        TformMain window({}, programs);
        window.show();
        ASSERT_EQ(window.Mode, TformMain::Menu);
        EXPECT_EQ(window.listBoxLevels->count(), 20);
        EXPECT_EQ(window.listBoxLevels->item(0)->text(), QStringLiteral("Level 1"));
        EXPECT_TRUE(dialogs.shown.empty());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    EXPECT_TRUE(StartsAndRuns(QString::fromStdString((prefix / "bin/quorvane-tamblox").string()), environment));
    EXPECT_TRUE(StartsAndRuns(QString::fromStdString((prefix / "bin/quorvane-tamblox-editor").string()), environment));
}

TEST_F(Install, TheDataOfAnInstallTheUserMayNotWriteIsCopiedIntoTheUsersOwnDirectory)
{
    // As a package installs it: owned by root, not writable for the user.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to start the game as another user";
    const fs::path home = fs::path(dir.path().toStdString()) / "home";
    fs::create_directories(home);
    ::chown(home.c_str(), 65534, 65534);
    for (fs::path p = prefix; p != p.parent_path() && p.string().size() > 1; p = p.parent_path())
        fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(dir.path().toStdString(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    const fs::path own = home / ".local/share/quorvane-tamblox";
    EXPECT_TRUE(StartsAndRuns(QString::fromStdString((prefix / "bin/quorvane-tamblox").string()), environment,
                              QStringLiteral("65534"), own / ".stamp"));
    // the data, no program: the game runs from the install
    EXPECT_FALSE(fs::exists(own / "quorvane_tamblox"));
    EXPECT_TRUE(fs::is_regular_file(own / "level20.qulev"));
    EXPECT_TRUE(fs::is_regular_file(own / ".version"));
}
