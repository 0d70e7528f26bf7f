/*
 * Builds list files as byte strings and reads them back. Images are turned into bytes, checks are
 * computed over those bytes, and both are wrapped in sections that are joined into a file. Because
 * each part is passed separately, a test can alter one and leave the others consistent. Reading
 * opens the file, loads records, then metadata, and collects the console lines meanwhile.
 */
#include "ListFileBytes.h"

#include "FileTql.h"
#include "conprint.h"

#include <xxhash.h>

#include <cstring>

std::string listSection(const std::string& name, const std::string& data)
{
    char header[64];
    // A name of up to 10 characters keeps the header at 37 bytes: 9 + 10 + 1 + 16 + 1. A longer
    // one would widen it.
    snprintf(header, sizeof header, "\nSECTION:%10s:%-16lld\n", name.c_str(),
             static_cast<long long>(data.size()));
    return header + data;
}

std::string listWords(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (const uint32_t v : values)
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

TqdProt listImage(int seq)
{
    TestRec r;
    r.Time = 5000 + static_cast<uint64_t>(seq);
    r.Text = "text";
    TqdProt image = makeImage(r);
    image.Seq = static_cast<uint32_t>(seq);
    image.STime = 1700000000000001ULL + static_cast<uint64_t>(seq);
    image.Num2 = 0x99ULL << 56 | static_cast<uint64_t>(seq);
    return image;
}

std::string listImageBytes(const TqdProt& image)
{
    return std::string(reinterpret_cast<const char*>(&image), sizeof image);
}

std::string listChecks(const std::string& images)
{
    return listChecks(images, images.size() / sizeof(TqdProt));
}

std::string listChecks(const std::string& images, uint64_t headCount)
{
    const uint64_t n = images.size() / sizeof(TqdProt);
    std::string checks;
    for (uint64_t k = 0; k < n; ++k)
    {
        // The image's index is the seed, so swapping two different images invalidates their
        // checks.
        const uint64_t check = XXH3_64bits_withSeed(&images[k * sizeof(TqdProt)], sizeof(TqdProt), k);
        checks.append(reinterpret_cast<const char*>(&check), sizeof check);
    }
    const uint64_t own = XXH3_64bits_withSeed(checks.data(), checks.size(), n);
    // The explicit length 8 keeps the terminating zero in the tag. Two images give 24 + 16 = 40
    // bytes. The own check is seeded with the real number, so a wrong headCount leaves it valid.
    return std::string("XXH3_64\0", 8) + std::string(reinterpret_cast<const char*>(&headCount), 8) +
           std::string(reinterpret_cast<const char*>(&own), 8) + checks;
}

std::string madeListFile(const std::string& images, int64_t count, const std::string& settings,
                         const std::string& checks)
{
    // count is written as given and may disagree with the images.
    return listSection("TQLVER", "1") + listSection("TABLESIZE", std::to_string(count)) +
           listSection("TABLE", images) + listSection("FILTER", "") + listSection("BOOKMARKS", "") +
           listSection("SELECTIONS", "") + listSection("INI", settings) +
           (checks.empty() ? std::string() : listSection("CHECKS", checks)) + LIST_END;
}

namespace
{
class ConsoleKept : public Halvo::ConpSink
{
public:
    // Installs itself and remembers the sink it replaces, which the destructor puts back. The
    // vector must outlive this object.
    explicit ConsoleKept(std::vector<std::string>& lines) : Lines(lines), Previous(Halvo::conpSetSink(this))
    {
    }
    ~ConsoleKept() override { Halvo::conpSetSink(Previous); }
    ConsoleKept(const ConsoleKept&) = delete;
    ConsoleKept& operator=(const ConsoleKept&) = delete;
    void Output(const char* text) override { Lines.emplace_back(text); }
    void OutCritical(const char* text) override { Lines.emplace_back(text); }

private:
    std::vector<std::string>& Lines;
    Halvo::ConpSink* Previous;
};
} // namespace

std::string ListRead::Seqs() const
{
    std::string out;
    // Without a table, as after a failed open, the result is empty.
    for (int j = 0; Table && j < Table->RecordCount; ++j)
        out += (j ? " " : "") + std::to_string(Table->GetRecordByOriginalIndex(OriginalIndex(j)).Seq);
    return out;
}

bool ListRead::Saw(const char* part) const
{
    for (const std::string& line : Console)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

ListRead readList(const std::string& path)
{
    ListRead out;
    // Declared before the reader, so lines from its construction are kept too.
    ConsoleKept console(out.Console);
    FileTql reader(path.c_str());
    out.Code = reader.Open();
    if (out.Code != 0) return out;
    out.Checked = reader.Checked();
    out.Table.reset(new TqTable(path.c_str(), nullptr, prefTqTable));
    out.Stats = TqLoadRecords(*out.Table, reader, reader.GetSize(), TqLoadOptions(), nullptr);
    reader.ReadMetadata(*out.Table);
    // Taken last, so that notes made while loading are not missed.
    out.Notes = reader.UserNotes();
    return out;
}
