// tqscript: shows how the viewer reads a script file: its tokens, or its
// syntax tree and error count.

#include "CodeParser.h"
#include "FileNameCodec.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"
#include "TqScriptFront.h"
#include "antlr_tq.h"
#include "file.h"
#include "ptq.h"
#include "tq.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

const char USAGE[] = "usage: tqscript FILE\n"
                     "       tqscript --tokens FILE\n"
                     "       tqscript --tree FILE\n"
                     "\n"
                     "With FILE alone, runs the script as the viewer does: what it prints goes\n"
                     "to standard output, one line per print, and the last line is \"# completed\",\n"
                     "\"# exit\" or \"# error: \" and the error text. Exit status 0 for completed\n"
                     "and exit, 1 for an error, 2 when the script is refused, 3 when the file\n"
                     "cannot be read.\n"
                     "\n"
                     "Otherwise reads a script file as the viewer does and prints on standard output:\n"
                     "  --tokens  its tokens, one a line: type number, type name, text (tab,\n"
                     "            line feed, carriage return, backslash and other control bytes\n"
                     "            escaped); hidden tokens (blanks, comments) marked \"(hidden)\"\n"
                     "  --tree    its syntax tree on one line, such as\n"
                     "            (PROGRAM (STMT_ASSIGN (IDENT_STMT x) = 1)), then \"# errors N\"\n"
                     "The reader's diagnostics go to standard error.\n"
                     "Exit status: 0 for a valid script, 2 with errors, 1 when the file cannot\n"
                     "be read.\n";

// The runtime's reports go to the "ANTLR" trace, which the tool shows on
// standard error.
void startTraces()
{
    Halvo::PTQ::Init(nullptr);
    if (Halvo::PTQ* console = Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_STD])
        console->Level = Halvo::TRDATA_WARNING;
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 1, false);
    tqAntlr.Construct(1);
}

void printEscaped(const std::string& text)
{
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t')
            fputs("\\t", stdout);
        else if (c == '\n')
            fputs("\\n", stdout);
        else if (c == '\r')
            fputs("\\r", stdout);
        else if (c == '\\')
            fputs("\\\\", stdout);
        else if (c < 32 || c == 127)
            printf("\\x%02X", c);
        else
            putchar(c);
    }
}

int printTokens(const std::string& bytes)
{
    uint32_t errors = 0;
    for (const TqScriptToken& t : TqScriptTokenize(bytes, &errors))
    {
        printf("%u\t%s\t", t.Type, TqScriptTokenName(t.Type));
        printEscaped(t.Text);
        fputs(t.Channel != 0 ? "\t(hidden)\n" : "\n", stdout);
    }
    return errors ? 2 : 0;
}

// The reader's word, and after it the system's reason when the file is
// there but cannot be read: a refusal always says why.
std::string refusal(const QByteArray& path, const std::string& text, TqScriptFileStatus status)
{
    if (status != TqScriptFileStatus::Unreadable) return text;
    Halvo::FILEB probe(path.constData());
    const Halvo::FileError error = probe.OpenRegular();
    return error ? text + ": " + error.Text() : text;
}

int printTree(const QString& path)
{
    TqScriptSource source;
    if (const char* failed = source.OpenFile(path))
    {
        const QByteArray name = QFile::encodeName(path);
        fprintf(stderr, "tqscript: %s: %s\n", name.constData(),
                refusal(name, failed, source.FileStatus).c_str());
        return source.FileStatus != TqScriptFileStatus::OK ? 1 : 2;
    }
    source.Parse();
    // A tree past the depth limit is not printed: printing it recurses once
    // per level.
    if (source.Tree && !source.TooDeep)
    {
        printEscaped(TqScriptTreeString(source.Tree));
        putchar('\n');
    }
    else
        puts("");
    printf("# errors %u\n", source.Errors());
    return source.Errors() ? 2 : 0;
}

// "gui.print" of the command line: one line on standard output.
class PrintLine : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int, int&, int, VarArgs* arguments) override
    {
        const VarTypeValue* text = arguments && arguments->Count > 0 ? arguments->Items[0].Ptr : nullptr;
        fputs(text && text->Str ? text->Str : "", stdout);
        putchar('\n');
        result.Int = 0;
        return 1;
    }
};

int runScript(const char* path)
{
    ScriptCreateLibraryLists();
    ScriptExport::Init(CodeParserBase::ActiveLibs);
    static PrintLine printLine;
    static LibsFuncsData printRow[1];
    printRow[0].Name = "gui.print";
    printRow[0].ResultType = VAR_TYPE_INTEGER;
    printRow[0].MinArgs = 1;
    printRow[0].ArgTypes[0] = VAR_TYPE_ANY;
    CodeParserBase::ActiveLibs->RegisterLibrary(&printLine, printRow, 1);

    std::string reason;
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFileScript(path, &reason));
    if (!parser)
    {
        std::string bytes;
        const TqScriptFileStatus status = TqScriptReadFile(QByteArray(path), bytes);
        const bool unreadable = status != TqScriptFileStatus::OK;
        fprintf(stderr, "tqscript: %s: %s\n", path, refusal(QByteArray(path), reason, status).c_str());
        return unreadable ? 3 : 2;
    }
    try
    {
        parser->Run();
        puts("# completed");
        return 0;
    }
    catch (const CodeParser::ExitCode& code)
    {
        puts(code.Code == 0 ? "# exit" : "# stopped");
        return code.Code == 0 ? 0 : 1;
    }
    catch (const char* text)
    {
        printf("# error: %s\n", text ? text : "");
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // names that are no UTF-8 open by their bytes, as in the viewer
    FileNameCodec::Install();
    if (argc == 2 && strncmp(argv[1], "--", 2) != 0)
    {
        startTraces();
        return runScript(argv[1]);
    }
    if (argc != 3 || (strcmp(argv[1], "--tokens") && strcmp(argv[1], "--tree")))
    {
        fputs(USAGE, argc == 2 && !strcmp(argv[1], "--help") ? stdout : stderr);
        return argc == 2 && !strcmp(argv[1], "--help") ? 0 : 1;
    }
    startTraces();
    const QString path = QFile::decodeName(argv[2]);
    if (!strcmp(argv[1], "--tree")) return printTree(path);
    std::string bytes;
    const TqScriptFileStatus status = TqScriptReadFile(path, bytes);
    if (status != TqScriptFileStatus::OK)
    {
        fprintf(stderr, "tqscript: %s: %s\n", argv[2],
                refusal(QByteArray(argv[2]), TqScriptFileStatusText(status), status).c_str());
        return 1;
    }
    return printTokens(bytes);
}
