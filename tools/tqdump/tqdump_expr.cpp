/*
 * Answers the three expression commands: listing an expression's tokens, printing its syntax tree,
 * or searching a trace file with it. The arguments are first gathered into one ExprCommand, and a
 * line without such a command is handed back to the caller. A valid one starts the traces and
 * script libraries before the expression is read, then runs one function whose result becomes the
 * exit status. Results go to standard output, error texts to standard error.
 */
#include "tqdump_expr.h"

#include "LogicalExpFront.h"
#include "ScriptLibs.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptTracer.h"
#include "TqDump.h"
#include "TqLoad.h"
#include "TqTableSearch.h"
#include "antlr_tq.h"
#include "file.h"
#include "ptq.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char TQDUMP_EXPR_USAGE[] = "       tqdump --tokens EXPR\n"
                                 "       tqdump --ast EXPR\n"
                                 "       tqdump --find EXPR [--mode text|expr|auto] [--case] FILE\n"
                                 "  --tokens  the tokens of a search expression, one a line: type number,\n"
                                 "            type name, text; hidden tokens (blanks, comments) marked\n"
                                 "  --ast     its syntax tree on one line, such as (&& (> LEVEL 2) x)\n"
                                 "  --find    the view indices of the records of FILE that match, one a\n"
                                 "            line, then \"# matches N\"; --mode as the find box (auto by\n"
                                 "            default), --case to match case\n"
                                 "An expression error, or a regular expression that gives up on a record,\n"
                                 "prints its text on standard error; exit status 2.\n";

namespace
{

// What stays None until a command option is met. Expr and Path point into argv and own nothing.
// Bad is sticky: parsing goes on after a mistake, and the caller tests it once at the end.
struct ExprCommand
{
    enum Kind
    {
        None,
        Tokens,
        Ast,
        Find
    } What = None;
    const char* Expr = nullptr;
    const char* Path = nullptr;
    int Mode = TqTableSearch::SEARCH_AUTO;
    bool MatchCase = false;
    bool Bad = false;
};

ExprCommand parseCommand(int argc, char** argv)
{
    ExprCommand c;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        // The next argument is taken as the value even when it starts with a dash, so an
        // expression such as -x can be given. Without a next argument this test fails, and the
        // option falls to the branch below that sets Bad.
        if ((!strcmp(a, "--tokens") || !strcmp(a, "--ast") || !strcmp(a, "--find")) && hasValue)
        {
            c.Bad |= c.What != ExprCommand::None;
            // The letter after the two dashes tells the three names apart: t, a, or else f.
            c.What = a[2] == 't' ? ExprCommand::Tokens : (a[2] == 'a' ? ExprCommand::Ast : ExprCommand::Find);
            c.Expr = argv[++i];
        }
        else if (!strcmp(a, "--mode") && hasValue)
        {
            const char* m = argv[++i];
            if (!strcmp(m, "text"))
                c.Mode = TqTableSearch::SEARCH_SIMPLE;
            else if (!strcmp(m, "expr"))
                c.Mode = TqTableSearch::SEARCH_EXPRESSION;
            else if (!strcmp(m, "auto"))
                c.Mode = TqTableSearch::SEARCH_AUTO;
            else
                c.Bad = true;
        }
        else if (!strcmp(a, "--case"))
            c.MatchCase = true;
        else if (a[0] == '-' && a[1] == '-' &&
                 (!strcmp(a, "--tokens") || !strcmp(a, "--ast") || !strcmp(a, "--find")))
            c.Bad = true; // the option's value is missing
        else if (a[0] == '-')
            c.Bad |= c.What != ExprCommand::None || !strcmp(a, "--mode");
        else if (c.Path)
            c.Bad = true;
        else
            c.Path = a;
    }
    if (c.What == ExprCommand::Find && !c.Path) c.Bad = true;
    if ((c.What == ExprCommand::Tokens || c.What == ExprCommand::Ast) && c.Path) c.Bad = true;
    return c;
}

// The runtime's reports go to the "ANTLR" trace, which the tool shows on
// standard error.
void startTraces()
{
    Halvo::PTQ::Init(nullptr);
    if (Halvo::PTQ* console = Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_STD])
        console->Level = Halvo::TRDATA_WARNING;
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 1, false);
    TqTable::Tq.Construct(1);
    TqReader::Tq.Construct(1);
    tqAntlr.Construct(1);
    tqScript.Construct(1);
    ScriptCreateLibraryLists();
}

int printTokens(const char* expr)
{
    uint32_t errors = 0;
    for (const LogicalExpToken& t : LogicalExpTokenize(expr, &errors))
    {
        printf("%u\t%s\t", t.Type, LogicalExpTokenName(t.Type));
        TqDumpEscaped(t.Text.c_str(), stdout);
        fputs(t.Channel != 0 ? "\t(hidden)\n" : "\n", stdout);
    }
    return 0;
}

int printTree(const char* expr)
{
    ScriptLogicalExpParser* e = new ScriptLogicalExpParser();
    int status = 0;
    // Any result but 1 leaves nothing to parse. ErrorText may then be empty, which is reported as
    // a blank expression.
    if (e->Construct(expr, true, false) != 1)
    {
        fprintf(stderr, "%s\n", *e->ErrorText() ? e->ErrorText() : "Search expression is blank");
        status = 2;
    }
    else if (e->Parse() != 0)
    {
        fprintf(stderr, "%s\n", e->ErrorText());
        status = 2;
    }
    else
        printf("%s\n", e->TreeString().c_str());
    e->Release();
    return status;
}

// Returns null after a message, else a table that the caller must Release. The reader belongs to
// its unique_ptr and is freed here whichever way the function ends.
TqTable* loadTable(const char* path)
{
    // a FIFO would hold the reader's open for ever; every refusal has its reason
    Halvo::FILEB probe(path);
    if (const Halvo::FileError error = probe.OpenRegular())
    {
        fprintf(stderr, "Error opening file \"%s\": %s\n", path, error.Text());
        return nullptr;
    }
    probe.Close();
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path));
    if (!reader || reader->Open() != 0)
    {
        fprintf(stderr, "Error opening file \"%s\"\n", path);
        return nullptr;
    }
    TqTable* table = new TqTable(path, "find", prefTqTable);
    TqLoadOptions options;
    const size_t n = strlen(path);
    // The length test keeps path + n - 6 inside the string: run.tqtcp has n = 9 and is compared
    // from index 3, while a name of 5 characters is not compared at all.
    options.TcpFlag = n >= 6 && !strcmp(path + n - 6, ".tqtcp");
    const TqLoadStats stats = TqLoadRecords(*table, *reader, reader->GetSize(), options, nullptr);
    if (stats.TooManyErrors)
    {
        fprintf(stderr, "Too many errors while reading %s\n", path);
        table->Release();
        return nullptr;
    }
    return table;
}

int findRecords(const ExprCommand& c)
{
    TqTable* table = loadTable(c.Path);
    if (!table) return 1;
    TqTableSearch search;
    int mode = c.Mode;
    // A blank expression is no error: it passes this test, and when SearchExpr is unset, rows
    // stays empty and the output is just "# matches 0".
    if (search.SearchSetExpression(*table, c.Expr, c.MatchCase, mode) != 1 &&
        search.SearchState != TqTableSearch::STATE_BLANK)
    {
        fprintf(stderr, "%s\n", *search.LastError() ? search.LastError() : "Search expression parse error");
        table->Release();
        return 2;
    }
    std::vector<ViewIndex> rows;
    // Rows are printed after the whole search, so one that gives up leaves no partial list on
    // standard output.
    if (search.SearchExpr && search.SearchAll(*table, rows) == TqTableSearch::GAVE_UP)
    {
        fprintf(stderr, "%s\n", search.LastError());
        table->Release();
        return 2;
    }
    for (ViewIndex row : rows)
        printf("%d\n", row.get());
    printf("# matches %zu\n", rows.size());
    table->Release();
    return 0;
}

} // namespace

bool TqDumpExpressionCommand(int argc, char** argv, int* status)
{
    const ExprCommand c = parseCommand(argc, argv);
    // Comes before the Bad test, so a command line without an expression command leaves status
    // alone even if Bad was set.
    if (c.What == ExprCommand::None) return false;
    if (c.Bad)
    {
        fputs(TQDUMP_EXPR_USAGE, stderr);
        *status = 2;
        return true;
    }
    startTraces();
    switch (c.What)
    {
        case ExprCommand::Tokens:
            *status = printTokens(c.Expr);
            break;
        case ExprCommand::Ast:
            *status = printTree(c.Expr);
            break;
        default:
            *status = findRecords(c);
            break;
    }
    // Buffered output may fail as late as this flush, for example on a full disk. That turns 0
    // into 1, but an earlier 1 or 2 is kept.
    if (fflush(stdout) != 0 && *status == 0) *status = 1;
    return true;
}
