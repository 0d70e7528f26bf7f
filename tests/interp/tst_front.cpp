// The front end on real files: what it refuses to read and why, the
// diagnostics' way to the "ANTLR" trace, and the tool tqscript.

#include "InterpTestUtil.h"
#include "TqScriptFront.h"
#include "file_permissions.h"
#include "program_copy.h"
#include "run_command.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{

std::string parseFile(const std::string& path, TqScriptSource& source)
{
    AntlrLines lines;
    if (const char* failed = source.OpenFile(QString::fromUtf8(path.c_str())))
        return std::string("FAILED: ") + failed;
    source.Parse();
    if (source.Errors()) return "ERRORS " + std::to_string(source.Errors());
    return TqScriptTreeString(source.Tree);
}

using vtltest::shellQuote;

// Runs the tool; its standard output in out, its standard error in err.
int runTool(const std::string& args, std::string& out, std::string* err = nullptr)
{
    vtltest::TempDir errDir;
    const std::string errFile = errDir.File("stderr");
    const std::string command = std::string(TQSCRIPT_PATH) + " " + args + " 2>" + shellQuote(errFile);
    const vtltest::CommandRun run = vtltest::runCommand(command);
    out = run.Out;
    if (err) *err = vtltest::readFile(errFile);
    return run.Status;
}

} // namespace

TEST(ScriptFront, ReadsRegularFilesOnly)
{
    vtltest::TempDir dir;
    // A name that is no valid UTF-8 when encoded: the path goes through
    // QFile::encodeName both ways.
    const std::string good = dir.File("gut \xC3\xA4.js");
    vtltest::writeFile(good, "x = 1;\n");
    TqScriptSource source;
    EXPECT_EQ(parseFile(good, source), "(PROGRAM (STMT_ASSIGN (IDENT_STMT x) = 1))");
    EXPECT_EQ(source.FileStatus, TqScriptFileStatus::OK);

    EXPECT_EQ(parseFile(dir.File("missing.js"), source), "FAILED: Script file not found");
    EXPECT_EQ(source.FileStatus, TqScriptFileStatus::Missing);
    EXPECT_EQ(parseFile(good + "/below.js", source), "FAILED: Script file not found");
    EXPECT_EQ(parseFile(dir.Path, source), "FAILED: Script file is not a regular file");
    EXPECT_EQ(source.FileStatus, TqScriptFileStatus::NotRegular);

    // A FIFO without a writer is refused at once, not waited on: catches an
    // open that waits for a writer (for ever, or for a timeout of seconds);
    // refusing it takes a few system calls, so 2 s is a hundred times that
    // even on a loaded machine.
    const std::string fifo = dir.File("fifo.js");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(parseFile(fifo, source), "FAILED: Script file is not a regular file");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // A device node of the test's own (the null device's numbers), where the
    // system lets us make one: refused by its status, never opened (opening
    // some devices does something of its own).
    const std::string device = dir.File("null.js");
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, device.c_str(), IN_OPEN), 0);
        EXPECT_EQ(parseFile(device, source), "FAILED: Script file is not a regular file");
        alignas(inotify_event) char events[4096];
        EXPECT_LE(read(watch, events, sizeof events), 0) << "the device was opened";
        close(watch);
    }

    const std::string locked = dir.File("locked.js");
    vtltest::writeFile(locked, "x = 1;\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    {
        vtltest::FilePermissionsBind asAnyUser;
        ASSERT_TRUE(asAnyUser.Holds());
        EXPECT_EQ(parseFile(locked, source), "FAILED: Script file cannot be read");
        EXPECT_EQ(source.FileStatus, TqScriptFileStatus::Unreadable);
    }

    // Larger than any script that could be parsed (a sparse file).
    const std::string huge = dir.File("huge.js");
    vtltest::writeFile(huge, "x = 1;");
    ASSERT_EQ(truncate(huge.c_str(), TQSCRIPT_MAX_FILE_BYTES + 1), 0);
    EXPECT_EQ(parseFile(huge, source), "FAILED: Script file is too large");
    EXPECT_EQ(source.FileStatus, TqScriptFileStatus::TooLarge);

    // Empty or comments only: refused with one error.
    const std::string empty = dir.File("empty.js");
    vtltest::writeFile(empty, "");
    EXPECT_EQ(parseFile(empty, source), "ERRORS 1");
    vtltest::writeFile(empty, "// nothing\n/* at all */");
    EXPECT_EQ(parseFile(empty, source), "ERRORS 1");
}

TEST(ScriptFront, DiagnosticsGoToTheTraceNotToStandardError)
{
    vtltest::TempDir dir;
    const std::string errFile = dir.File("stderr");
    fflush(stderr);
    const int saved = dup(2);
    FILE* redirected = freopen(errFile.c_str(), "w", stderr);
    ASSERT_NE(redirected, nullptr);
    AntlrLines lines;
    {
        TqScriptSource source;
        ASSERT_EQ(source.OpenBytes("x = 1;\n# y = ;\nz = (" + std::string(300, '(') + "1", "diag.js"),
                  nullptr);
        source.Parse();
        EXPECT_GE(source.Errors(), 3u);
        EXPECT_EQ(source.Errors(), source.LexerErrors() + source.ParserErrors());
    }
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(vtltest::readFile(errFile), "");
    ASSERT_GE(lines.Lines.size(), 3u);
    // Each names the stream and the line.
    EXPECT_EQ(lines.Lines[0].rfind("diag.js(2) : lexer error", 0), 0u) << lines.Lines[0];
    EXPECT_EQ(lines.Lines[1].rfind("diag.js(2) : syntax error", 0), 0u) << lines.Lines[1];
}

TEST(ScriptFront, CloseFreesEverythingAndReopens)
{
    TqScriptSource source;
    ASSERT_EQ(source.OpenBytes("x = 1;", "a"), nullptr);
    ASSERT_NE(source.Parse(), nullptr);
    // Opening again releases the first script (the leak checker watches).
    ASSERT_EQ(source.OpenBytes("y = 2;", "b"), nullptr);
    EXPECT_EQ(TqScriptTreeString(source.Parse()), "(PROGRAM (STMT_ASSIGN (IDENT_STMT y) = 2))");
    source.Close();
    EXPECT_EQ(source.Parse(), nullptr);
    EXPECT_EQ(source.Errors(), 0u);
}

TEST(ScriptFront, GrammarName)
{
    TqScriptSource source;
    ASSERT_EQ(source.OpenBytes("x = 1;", "name"), nullptr);
    EXPECT_STREQ(source.LexerGrammarName(), "TqScript.g");
    EXPECT_STREQ(source.ParserGrammarName(), "TqScript.g");
}

TEST(ScriptFront, DeepScriptsOnASmallCallerStack)
{
    // A caller whose stack cannot hold the deepest scripts: the parse moves
    // to a stack of its own instead of overflowing the caller's.
    std::string calls = "x = ", blocks;
    for (int i = 0; i < 256; ++i)
        calls += "f(1, ";
    calls += "1" + std::string(256, ')') + ";";
    for (int i = 0; i < 128; ++i)
        blocks += "while (c) {";
    blocks += "x = " + std::string(128, '(') + "1" + std::string(128, ')') + ";" + std::string(128, '}');
    std::string callTree, blockTree;
    auto run = [&]
    {
        callTree = parseScript(calls);
        blockTree = parseScript(blocks);
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256u << 10), 0);
    pthread_t thread;
    auto call = [](void* arg) -> void*
    {
        (*static_cast<decltype(run)*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, call, &run), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    EXPECT_EQ(callTree.rfind("(PROGRAM (STMT_ASSIGN (IDENT_STMT x) = (USER_CALL f 1 (USER_CALL f 1 ", 0), 0u);
    EXPECT_EQ(blockTree.rfind("(PROGRAM (WHILE_CYCLE (IDENT_STMT c) (BLOCK (WHILE_CYCLE ", 0), 0u);
}

TEST(ScriptTool, TokensAndTree)
{
    vtltest::TempDir dir;
    const std::string file = dir.File("s.js");
    vtltest::writeFile(file, "x = 'a\tb'; // c\n");
    std::string out, err;
    ASSERT_EQ(runTool("--tokens " + shellQuote(file), out, &err), 0);
    EXPECT_EQ(out, "37\tIDENT\tx\n"
                   "90\tWS\t \t(hidden)\n"
                   "49\tONLY_EQUAL\t=\n"
                   "90\tWS\t \t(hidden)\n"
                   "10\tCOMA_STRINGS\t'a\\tb'\n"
                   "96\t';'\t;\n"
                   "90\tWS\t \t(hidden)\n"
                   "42\tLINE_COMMENT\t// c\\n\t(hidden)\n");
    EXPECT_EQ(err, "");
    ASSERT_EQ(runTool("--tree " + shellQuote(file), out, &err), 0);
    EXPECT_EQ(out, "(PROGRAM (STMT_ASSIGN (IDENT_STMT x) = 'a\\tb'))\n# errors 0\n");
    EXPECT_EQ(err, "");
}

// Names that are no UTF-8 are read by their bytes, each way of the tool:
// its tree, its tokens and a run.
TEST(ScriptTool, NamesAreTakenByTheirBytes)
{
    vtltest::TempDir dir;
    for (const char* name : {"caf\xe9.js", "\xff\xfe.js", "x\xed\xbf\xbf.js", "\xc3\xa9-\xe9.js"})
    {
        SCOPED_TRACE(name);
        const std::string file = dir.File(name);
        vtltest::writeFile(file, "gui.print('ok');\n");
        std::string out, err;
        EXPECT_EQ(runTool("--tree " + shellQuote(file), out, &err), 0) << err;
        EXPECT_EQ(runTool("--tokens " + shellQuote(file), out, &err), 0) << err;
        EXPECT_EQ(runTool(shellQuote(file), out, &err), 0) << err;
        EXPECT_EQ(out, "ok\n# completed\n");
    }
}

// A script file the user may not read is refused with the system's reason,
// each way of the tool. Root reads every file: the user nobody runs a copy
// of the tool that he may reach, on a file in a folder he may enter; the
// same file made readable runs, so the refusal is the file's own.
TEST(ScriptTool, AnUnreadableFileIsRefusedWithItsReason)
{
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    const vtltest::ProgramCopy tqscript(TQSCRIPT_PATH);
    ASSERT_TRUE(tqscript.Ready);
    vtltest::SharedDir dir;
    ASSERT_TRUE(dir.Ready);
    const std::string file = dir.File("locked.js");
    vtltest::writeFile(file, "gui.print('x');\n");
    // the exit status, a line, and what the tool wrote to either stream
    const auto runAsNobody = [&](const std::string& way)
    {
        const vtltest::NobodyRun run = vtltest::runBoundedAsNobody(
            [&]
            {
                const vtltest::CommandRun tool =
                    vtltest::runCommand(shellQuote(tqscript.Path) + " " + way + shellQuote(file) + " 2>&1");
                return std::to_string(tool.Status) + "\n" + tool.Out;
            });
        EXPECT_EQ(run.ExitCode, 0);
        return run.Said;
    };
    for (const char* way : {"--tree ", "--tokens ", ""})
    {
        SCOPED_TRACE(way);
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        const std::string refused = runAsNobody(way);
        EXPECT_NE(refused.substr(0, 2), "0\n") << refused;
        // the tool's own last line, not the shell's word that it could not start it
        const std::string said = "\n" + refused.substr(refused.find('\n') + 1);
        const std::string line = "\ntqscript: " + file + ": Script file cannot be read: Permission denied\n";
        EXPECT_TRUE(said.size() >= line.size() &&
                    said.compare(said.size() - line.size(), line.size(), line) == 0)
            << said;
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        const std::string read = runAsNobody(way);
        EXPECT_EQ(read.substr(0, 2), "0\n") << read;
    }
}

TEST(ScriptTool, ErrorsAndExitStatus)
{
    vtltest::TempDir dir;
    const std::string file = dir.File("bad.js");
    vtltest::writeFile(file, "x = 1; ; y = 2; #\n");
    std::string out, err;
    EXPECT_EQ(runTool("--tree " + shellQuote(file), out, &err), 2);
    EXPECT_EQ(out.substr(out.find('\n')), "\n# errors 2\n");
    // The diagnostics are the tool's trace output.
    EXPECT_NE(err.find("lexer error"), std::string::npos);
    EXPECT_NE(err.find("syntax error"), std::string::npos);
    EXPECT_EQ(runTool("--tokens " + shellQuote(file), out), 2);
    EXPECT_NE(out.find("49\tONLY_EQUAL\t=\n"), std::string::npos);

    // Too deep to print: no tree, the count.
    vtltest::writeFile(
        file, "x = 1" +
                  []
                  {
                      std::string s;
                      for (int i = 0; i < 5000; ++i)
                          s += "+1";
                      return s;
                  }() +
                  ";");
    EXPECT_EQ(runTool("--tree " + shellQuote(file), out), 2);
    EXPECT_EQ(out, "\n# errors 1\n");

    EXPECT_EQ(runTool("--tree " + shellQuote(dir.File("missing.js")), out, &err), 1);
    EXPECT_NE(err.find("Script file not found"), std::string::npos);
    EXPECT_EQ(runTool("--tokens " + shellQuote(dir.Path), out, &err), 1);
    EXPECT_NE(err.find("Script file is not a regular file"), std::string::npos);
    EXPECT_EQ(runTool("--tree", out), 1);
    EXPECT_EQ(runTool("--help", out), 0);
    EXPECT_NE(out.find("usage: tqscript"), std::string::npos);
}
