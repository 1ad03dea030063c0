// The start scripts' own copy of a system-wide install, and uninstall: an
// update while a program of the copy runs, two first starts at once, a
// shipped level the user edited, errors a user sees, and an uninstall that
// removes exactly what the install laid.
#include <QProcess>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Waits for a condition, looking every 10 ms, for at most 30 s.
bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 3000; ++i) {
        if (condition())
            return true;
        QThread::msleep(10);
    }
    return condition();
}

// Whether the process runs the program at `path` now: the start script
// has handed over to it.
bool Runs(const QProcess& process, const fs::path& path)
{
    std::error_code failed;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(process.processId()) + "/exe", failed);
    return !failed && fs::equivalent(exe, path, failed);
}

struct ScriptRun {
    int code = -1;
    std::string errors;
    std::string output;
};

// A stand-in install of the system's kind: the real start script, and in
// the program directory copies of small system programs for the game and
// the editor (the game is `sleep`, so an argument says how long it runs).
class Launcher : public testing::Test {
protected:
    QTemporaryDir dir;
    fs::path prefix, programs, home, own;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefix = fs::path(dir.path().toStdString()) / "system prefix";
        programs = prefix / "lib/quorvane-tamblox";
        home = fs::path(dir.path().toStdString()) / "home dir";
        own = home / ".local/share/quorvane-tamblox";
        fs::create_directories(prefix / "bin");
        fs::create_directories(home);
        fs::copy_file(TAMBLOX_BUILD_DIR "/packaging/quorvane-tamblox", prefix / "bin/quorvane-tamblox");
        fs::permissions(prefix / "bin/quorvane-tamblox", fs::perms::owner_exec, fs::perm_options::add);
        Ship("quorvane_tamblox", ReadAll(SystemProgram("sleep")));
        Ship("quorvane_tamblox_editor", ReadAll(SystemProgram("true")));
        fs::permissions(programs / "quorvane_tamblox", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(programs / "quorvane_tamblox_editor", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        Ship("level01.qulev", "Level 1\r\n");
        Ship("level02.qulev", "Level 2\r\n");
        Ship("level05/wall.bmp", "BM");
        Ship(".version", "1.0.0\n");
        Ship(".system-install", "system\n");
    }

    static fs::path SystemProgram(const char* name)
    {
        return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
    }

    void Ship(const std::string& name, const std::string& bytes) const { WriteAll(programs / name, bytes); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        return environment;
    }

    void Start(QProcess& process, const QStringList& arguments, const QProcessEnvironment& environment) const
    {
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString((prefix / "bin/quorvane-tamblox").string()), arguments);
    }

    ScriptRun Launch(const QStringList& arguments, const QProcessEnvironment& environment) const
    {
        QProcess process;
        Start(process, arguments, environment);
        ScriptRun run;
        if (!process.waitForFinished(60000))
            return run;
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = process.readAllStandardError().toStdString();
        run.output = process.readAllStandardOutput().toStdString();
        return run;
    }
    ScriptRun Launch(const QStringList& arguments = {QStringLiteral("0")}) const { return Launch(arguments, Environment()); }
};

} // namespace

TEST_F(Launcher, CopiesTheDataOnFirstStartAndKeepsAShippedLevelTheUserEdited)
{
    ASSERT_EQ(Launch().code, 0);
    for (const char* name : {"level01.qulev", "level05/wall.bmp", ".version"})
        EXPECT_EQ(ReadAll(own / name), ReadAll(programs / name)) << name;
    EXPECT_TRUE(fs::exists(own / ".stamp"));
    // the programs run from the install (a home mounted noexec is no
    // matter), told where their data is
    for (const char* name : {"quorvane_tamblox", "quorvane_tamblox_editor"})
        EXPECT_FALSE(fs::exists(own / name)) << name;
    Ship("quorvane_tamblox", ReadAll(SystemProgram("printenv")));
    const ScriptRun told = Launch({QStringLiteral("QUORVANE_TAMBLOX_DATA")});
    EXPECT_EQ(told.code, 0) << told.errors;
    EXPECT_EQ(told.output, own.string() + "\n");
    Ship("quorvane_tamblox", ReadAll(SystemProgram("sleep")));

    // the user edits level 1 in the copy; an update changes levels 1 and 2
    WriteAll(own / "level01.qulev", "My level 1\r\n");
    Ship("level01.qulev", "Level 1, better\r\n");
    Ship("level02.qulev", "Level 2, better\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_EQ(ReadAll(own / "level01.qulev"), "My level 1\r\n");
    EXPECT_EQ(ReadAll(own / "level01.new.qulev"), "Level 1, better\r\n"); // beside it, listed too
    EXPECT_EQ(ReadAll(own / "level02.qulev"), "Level 2, better\r\n");
    // a start without a change copies nothing more; nor does an update in
    // which level 1 stays as it was shipped last time (another version, a
    // downgrade, a reinstall)
    ASSERT_EQ(Launch().code, 0);
    Ship("level02.qulev", "Level 2, better still\r\n");
    ASSERT_EQ(Launch().code, 0);
    Ship("level02.qulev", "Level 2, better\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_FALSE(fs::exists(own / "level01.new2.qulev"));
    // back to a level 1 that was laid beside it once: not laid again
    Ship("level01.qulev", "Level 1\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_EQ(ReadAll(own / "level01.new2.qulev"), "Level 1\r\n");
    Ship("level01.qulev", "Level 1, better\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_FALSE(fs::exists(own / "level01.new3.qulev"));
    // the user's own files stay through every update
    WriteAll(own / "mine.qulev", "Mine\r\n");
    Ship("level02.qulev", "Level 2, best\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_EQ(ReadAll(own / "mine.qulev"), "Mine\r\n");
    EXPECT_EQ(ReadAll(own / "level02.qulev"), "Level 2, best\r\n");
}

TEST_F(Launcher, AnUpdateWhileTheGameRunsAndTwoFirstStartsAtOnce)
{
    // two first starts at once: both run, one copy
    QProcess first, second;
    Start(first, {QStringLiteral("0.2")}, Environment());
    Start(second, {QStringLiteral("0.2")}, Environment());
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(ReadAll(own / "level01.qulev"), ReadAll(programs / "level01.qulev"));

    // the game runs while the install is updated, with the same version
    // number (a rebuilt package): the next start takes the update
    QProcess running;
    Start(running, {QStringLiteral("3")}, Environment());
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return Runs(running, programs / "quorvane_tamblox"); }));
    Ship("level02.qulev", "Level 2, rebuilt\r\n");
    const ScriptRun next = Launch({QStringLiteral("0")});
    EXPECT_EQ(next.code, 0) << next.errors;
    EXPECT_EQ(ReadAll(own / "level02.qulev"), "Level 2, rebuilt\r\n");
    EXPECT_EQ(running.state(), QProcess::Running);
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitCode(), 0);
}

TEST_F(Launcher, ErrorsAreSaidAndARelativeDataHomeIsIgnored)
{
    // the own directory is a file, or a link to nothing
    WriteAll(own, "a file");
    ScriptRun run = Launch();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("cannot start: " + own.string() + " is no directory"), std::string::npos) << run.errors;
    fs::remove(own);
    fs::create_symlink(home / "nowhere", own);
    run = Launch();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("is a link to nothing"), std::string::npos) << run.errors;
    fs::remove(own);

    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("HOME"));
    run = Launch({QStringLiteral("0")}, environment);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("HOME is not set"), std::string::npos) << run.errors;

    // a relative XDG_DATA_HOME is no data home; an absolute one is
    environment = Environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("relative/data"));
    EXPECT_EQ(Launch({QStringLiteral("0")}, environment).code, 0);
    EXPECT_TRUE(fs::exists(own / "level01.qulev"));
    const fs::path data = fs::path(dir.path().toStdString()) / "data home";
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data.string()));
    EXPECT_EQ(Launch({QStringLiteral("0")}, environment).code, 0);
    EXPECT_TRUE(fs::exists(data / "quorvane-tamblox/level01.qulev"));
}

TEST_F(Launcher, ProgramsAnEarlierVersionCopiedAreTakenOut)
{
    // as an earlier version left the copy: the programs in it, listed as
    // shipped; one of them changed since by the user is theirs
    ASSERT_EQ(Launch().code, 0);
    const std::string game = ReadAll(programs / "quorvane_tamblox"), editor = ReadAll(programs / "quorvane_tamblox_editor");
    WriteAll(own / "quorvane_tamblox", game);
    WriteAll(own / "quorvane_tamblox_editor", "changed by the user");
    QProcess hashes;
    hashes.setWorkingDirectory(QString::fromStdString(programs.string()));
    hashes.start(QStringLiteral("sha256sum"), {QStringLiteral("./quorvane_tamblox"), QStringLiteral("./quorvane_tamblox_editor")});
    ASSERT_TRUE(hashes.waitForFinished(60000));
    WriteAll(own / ".shipped", ReadAll(own / ".shipped") + hashes.readAllStandardOutput().toStdString());
    Ship("level02.qulev", "Level 2, next version\r\n");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_FALSE(fs::exists(own / "quorvane_tamblox"));
    EXPECT_EQ(ReadAll(own / "quorvane_tamblox_editor"), "changed by the user");
}

TEST_F(Launcher, LinksInTheCopyAreNeverWrittenThroughAndDevicesNeverRead)
{
    ASSERT_EQ(Launch().code, 0);
    const fs::path elsewhere = fs::path(dir.path().toStdString()) / "elsewhere";
    fs::create_directories(elsewhere);
    WriteAll(elsewhere / "victim.txt", "victim\n");
    // links planted in the copy: its records, a lock's name, a folder
    fs::remove(own / ".stamp");
    fs::create_symlink("/dev/zero", own / ".stamp");
    fs::create_symlink(elsewhere / "victim.txt", own / ".stamp.new");
    fs::create_symlink(elsewhere / "made-by-the-lock", own / ".lock");
    fs::remove_all(own / "level05");
    fs::create_symlink(elsewhere, own / "level05");
    Ship("level05/background.bmp", "BM2"); // an update lays a file in that folder
    ScriptRun run = Launch();
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(ReadAll(elsewhere / "victim.txt"), "victim\n");
    EXPECT_FALSE(fs::exists(elsewhere / "made-by-the-lock"));
    EXPECT_FALSE(fs::exists(elsewhere / "wall.bmp"));
    EXPECT_FALSE(fs::exists(elsewhere / "background.bmp"));
    // the folder is a real one now, the link kept aside under another name
    EXPECT_FALSE(fs::is_symlink(own / "level05"));
    EXPECT_EQ(ReadAll(own / "level05/background.bmp"), "BM2");
    EXPECT_TRUE(fs::is_symlink(own / "level05.link"));
    EXPECT_FALSE(fs::is_symlink(own / ".stamp"));

    // a record that is a device, after a change of the install: the start
    // neither hangs nor leaves its work behind
    fs::remove(own / ".shipped");
    fs::create_symlink("/dev/zero", own / ".shipped");
    Ship("level02.qulev", "Level 2, changed\r\n");
    run = Launch();
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_FALSE(fs::is_symlink(own / ".shipped"));
    for (const auto& entry : fs::directory_iterator(own))
        EXPECT_EQ(entry.path().filename().string().rfind(".update.", 0), std::string::npos) << entry.path();

    // a copy that lost its record is repaired at the next start
    fs::remove(own / ".shipped");
    run = Launch();
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_TRUE(fs::is_regular_file(own / ".shipped"));
}

TEST_F(Launcher, AnInstallOfTheUsersOwnIsUsedInPlace)
{
    fs::remove(programs / ".system-install");
    ASSERT_EQ(Launch().code, 0);
    EXPECT_FALSE(fs::exists(own));
}

// ---- install and uninstall --------------------------------------------------------

namespace {

ScriptRun RunScript(const std::string& script, const QStringList& arguments, const QString& workingDirectory = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral("sh"), QStringList{QString::fromStdString(script)} + arguments);
    ScriptRun run;
    if (!process.waitForFinished(300000))
        return run;
    run.code = process.exitCode();
    run.errors = process.readAllStandardError().toStdString() + process.readAllStandardOutput().toStdString();
    return run;
}

std::vector<fs::path> Tree(const fs::path& top)
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(Uninstall, APrefixHoldingSpacesAndQuotesLosesExactlyWhatTheInstallLaid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path prefix = fs::path(dir.path().toStdString()) / "my \"games\" $HOME `x` dir";
    // what was there before: empty directories of others, one of them where
    // the install lays files too
    for (const char* other : {"unrelated empty", "lib/other program", "share/applications"})
        fs::create_directories(prefix / other);
    const std::vector<fs::path> before = Tree(prefix);

    const std::string scripts = TAMBLOX_SOURCE_DIR "/packaging/";
    ScriptRun run = RunScript(scripts + "install.sh", {QStringLiteral(TAMBLOX_BUILD_DIR), QString::fromStdString(prefix.string())});
    ASSERT_EQ(run.code, 0) << run.errors;
    const fs::path programs = prefix / "lib/quorvane-tamblox";
    ASSERT_TRUE(fs::exists(programs / "quorvane_tamblox"));

    // menu entries that name such a prefix, escaped as the rules want
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess check;
        check.start(validate, {QString::fromStdString((prefix / "share/applications/org.quorvane.Tamblox.desktop").string()),
                               QString::fromStdString((prefix / "share/applications/org.quorvane.Tamblox.Editor.desktop").string())});
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
    const std::string entry = ReadAll(prefix / "share/applications/org.quorvane.Tamblox.desktop");
    EXPECT_NE(entry.find("Exec=\"" + dir.path().toStdString() + "/my \\\\\"games\\\\\" \\\\$HOME \\\\`x\\\\` dir/bin/quorvane-tamblox\" %f"),
              std::string::npos) << entry;
    EXPECT_EQ(fs::status(prefix / "share/applications/org.quorvane.Tamblox.desktop").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    // the user edits a shipped level in place and saves one of their own
    WriteAll(programs / "level03.qulev", "Edited\r\n");
    WriteAll(programs / "mine.qulev", "Mine\r\n");
    run = RunScript(scripts + "uninstall.sh", {QString::fromStdString(prefix.string())});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.errors.find("kept " + (programs / "level03.qulev").string()), std::string::npos) << run.errors;
    std::vector<fs::path> expected = before;
    for (const fs::path& kept : {programs, programs / "level03.qulev", programs / "mine.qulev", programs / ".install-kept"})
        expected.push_back(kept);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(prefix), expected);

    // lines added to the record of what it kept (elsewhere, out by "..",
    // relative to the working directory): nothing outside the install goes
    const fs::path top = dir.path().toStdString();
    for (const char* name : {"outside empty", "outside empty 2", "relative empty"})
        fs::create_directories(top / name);
    {
        std::ofstream added(programs / ".install-kept", std::ios::app);
        added << (top / "outside empty").string() << "\n"
              << (prefix / "lib/../../outside empty 2").string() << "\n"
              << "relative empty\n";
    }
    // --purge after it takes what it kept, and the directories the install made
    run = RunScript(scripts + "uninstall.sh", {QString::fromStdString(prefix.string()), QStringLiteral("--purge")},
                    QString::fromStdString(top.string()));
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(Tree(prefix), before);
    for (const char* name : {"outside empty", "outside empty 2", "relative empty"})
        EXPECT_TRUE(fs::exists(top / name)) << name;
    EXPECT_NE(run.errors.find("left alone relative empty"), std::string::npos) << run.errors;
    run = RunScript(scripts + "uninstall.sh", {QString::fromStdString(prefix.string()), QStringLiteral("--purge")});
    EXPECT_EQ(run.code, 1); // nothing installed any more
    // --purge at once takes the user's files too
    ASSERT_EQ(RunScript(scripts + "install.sh", {QStringLiteral(TAMBLOX_BUILD_DIR), QString::fromStdString(prefix.string())}).code, 0);
    run = RunScript(scripts + "uninstall.sh", {QString::fromStdString(prefix.string()), QStringLiteral("--purge")});
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(Tree(prefix), before);
}
