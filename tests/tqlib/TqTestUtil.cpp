/*
 * Builds record images for the engine's tests, turns them into file bytes or table rows, and runs
 * the loader and the tqdump tool. makeImage is the common start: recordsOneByteLong passes its
 * image on to encode, while addRecord copies it into a table. A global environment sets up the
 * trace classes before the first test runs.
 */
#include "TqTestUtil.h"

#include "TqFileWriter.h"
#include "ptq.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>

namespace
{
// The trace classes of the engine report to standard error during tests.
class TraceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 1, false);
        TqTable::Tq.Construct(1);
        TqReader::Tq.Construct(1);
    }
};

// Registered during static initialization, so that it is known before the tests start. googletest
// takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const traceEnvironment =
    ::testing::AddGlobalTestEnvironment(new TraceEnvironment);
} // namespace

TqdProt makeImage(const TestRec& r)
{
    TqdProt image{};
    image.Magic = TqdProt::MAGIC;
    image.Flags = r.Flags;
    image.Time = r.Time;
    image.Pid = r.Pid;
    image.Tid = r.Tid;
    const char* strings[TQFLD_Nums] = {};
    strings[TQFLD_TNAME] = r.Tname;
    strings[TQFLD_PNAME] = r.Pname;
    strings[TQFLD_TQNAME] = r.Tqname;
    strings[TQFLD_FUNC] = r.Func;
    strings[TQFLD_TEXT] = r.Text;
    image.SetTextValues(strings, nullptr);
    return image;
}

std::vector<unsigned char> recordsOneByteLong(int n)
{
    const std::vector<unsigned char> good =
        encode(makeImage({0, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, "x"}), TqFileKind::Raw, false);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < n; ++i)
    {
        bytes.insert(bytes.end(), good.begin(), good.end());
        // bytes.size() - good.size() is where the copy just appended starts, so each round raises
        // byte 68 of its own copy and leaves the earlier copies alone.
        ++bytes[bytes.size() - good.size() + 68];
    }
    bytes.insert(bytes.end(), good.begin(), good.end());
    return bytes;
}

TqdRecord& addRecord(TqTable& t, const TestRec& r)
{
    TqdRecord* rec = t.NewRecord();
    // Assigns the TqdProt part alone, so what TqdRecord adds to it stays as NewRecord left it. The
    // image must be in place before ProcessLine4Client works on it.
    static_cast<TqdProt&>(*rec) = makeImage(r);
    rec->ProcessLine4Client(false);
    return *rec;
}

std::vector<unsigned char> encode(const TqdProt& rec, TqFileKind kind, bool swapped)
{
    unsigned char bytes[sizeof(TqdProt)];
    const int n = TqEncodeRecord(rec, kind, swapped, bytes);
    return std::vector<unsigned char>(bytes, bytes + n);
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // A failure returns from this helper but not from the test that called it.
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

TablePtr emptyTable(bool relativeTime)
{
    PrefTqTable prefs;
    prefs.NormalizeTime = relativeTime;
    return TablePtr(new TqTable(nullptr, "t", prefs));
}

// Returns null, with stats untouched, when there is no reader or Open fails. The reader ends with
// this call; the table passes to the caller.
TqTable* loadFile(const std::string& path, TqLoadStats* stats)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    TqTable* table = new TqTable(path.c_str(), nullptr, prefTqTable);
    const TqLoadStats s = TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    if (stats) *stats = s;
    return table;
}

std::string dumpOutline(const AuxTreeList& tree)
{
    std::string out;
    for (const AuxTreeNode1* n = tree.First; n; n = n->Next)
    {
        out += std::to_string(n->Number) + ":" + n->Value + "[";
        for (const AuxTreeNode2* c = n->First; c; c = c->Next)
            out += std::to_string(c->Number) + ":" + c->Value + ";";
        out += "]";
    }
    return out;
}

ToolRun runTqdump(const std::string& args, const std::string& env)
{
    return vtltest::runCommand(env + " " + TQDUMP_PATH + " " + args + " 2>/dev/null");
}
