// tqscript: shows how the viewer reads a script file: its tokens, or its
// syntax tree and error count.

#include "TqScriptFront.h"
#include "antlr_tq.h"
#include "ptq.h"
#include "tq.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char USAGE[] = "usage: tqscript --tokens FILE\n"
                     "       tqscript --tree FILE\n"
                     "\n"
                     "Reads a script file as the viewer does and prints on standard output:\n"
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

int printTree(const QString& path)
{
    TqScriptSource source;
    if (const char* failed = source.OpenFile(path))
    {
        fprintf(stderr, "tqscript: %s: %s\n", QFile::encodeName(path).constData(), failed);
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

} // namespace

int main(int argc, char** argv)
{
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
        fprintf(stderr, "tqscript: %s: %s\n", argv[2], TqScriptFileStatusText(status));
        return 1;
    }
    return printTokens(bytes);
}
