#pragma once
// List files made byte by byte, for the tests that hand the reader hostile
// content: sections, u32 words, sound images, and a checks section computed
// with the hash library itself, as the writer computes it, so that the
// checks hold whatever the images hold.

#include "TqTestUtil.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The settings of this writer: sync words, packed text areas, image checks.
constexpr char LIST_WRITER_SETTINGS[] = "[ListFile]\nSyncedImages=1\nImageChecks=1\n";
constexpr char LIST_END[] = "\n<<<END OF FILE>>>\n";

// One section: its 37-byte header, then data.
std::string listSection(const std::string& name, const std::string& data);
// u32 words, little-endian.
std::string listWords(std::initializer_list<uint32_t> values);
// A sound image with SEQ seq and the text "text".
TqdProt listImage(int seq);
std::string listImageBytes(const TqdProt& image);
// The checks section's data over images (whole 496-byte images) with the
// count given in its head (by default their number); its own check is that
// of the checks it holds.
std::string listChecks(const std::string& images);
std::string listChecks(const std::string& images, uint64_t headCount);
// A list file of images with the given count, settings and checks section
// data (none when empty), empty marks sections.
std::string madeListFile(const std::string& images, int64_t count, const std::string& settings,
                         const std::string& checks);

// A list file opened and loaded as the document loader does it, with the
// trace client's console lines kept meanwhile.
struct ListRead
{
    int Code = -1;
    TqLoadStats Stats;
    TablePtr Table;
    bool Checked = false;
    std::vector<std::string> Notes;   // the reader's notes for the user
    std::vector<std::string> Console; // the trace's lines
    // The SEQ of each row, "0 2".
    std::string Seqs() const;
    bool Saw(const char* part) const;
};
ListRead readList(const std::string& path);
