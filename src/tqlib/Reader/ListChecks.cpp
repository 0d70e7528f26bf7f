/*
 * Keeps one 8-byte hash per record image behind a 24-byte head, all in Bytes, in the layout the
 * section is stored in. A writer calls Reset, then Set for each image, then Section, which fills
 * in the head last because its own check covers the finished hashes. A reader passes stored bytes
 * to Take and asks Holds only after Take returned an empty text.
 */
#include "ListChecks.h"

#include "CountText.h"
#include "TqdProt.h"

#include <xxhash.h>

#include <cstring>

namespace
{
constexpr char HASH_NAME[8] = "XXH3_64";
constexpr size_t COUNT_AT = 8;
constexpr size_t OWN_AT = 16;

uint64_t wordAt(const unsigned char* from)
{
    uint64_t word;
    memcpy(&word, from, sizeof word);
    return word;
}

void putWord(unsigned char* to, uint64_t word)
{
    memcpy(to, &word, sizeof word);
}
} // namespace

constexpr char ListChecks::SECTION[];

uint64_t ListChecks::Of(const unsigned char* image, int64_t number)
{
    return XXH3_64bits_withSeed(image, sizeof(TqdProt), static_cast<XXH64_hash_t>(number));
}

void ListChecks::Reset(int64_t count)
{
    Bytes.assign(static_cast<size_t>(SectionSize(count)), 0);
}

void ListChecks::Set(int64_t number, uint64_t check)
{
    // Image 2 has its check at byte 24 + 8 * 2 = 40; number must be below the count given to
    // Reset.
    putWord(&Bytes[HEAD + 8 * static_cast<size_t>(number)], check);
}

const std::vector<unsigned char>& ListChecks::Section()
{
    memcpy(Bytes.data(), HASH_NAME, sizeof HASH_NAME);
    putWord(&Bytes[COUNT_AT], (Bytes.size() - HEAD) / 8);
    putWord(&Bytes[OWN_AT], OwnCheck());
    return Bytes;
}

uint64_t ListChecks::OwnCheck() const
{
    const size_t checks = Bytes.size() - HEAD;
    return XXH3_64bits_withSeed(Bytes.data() + HEAD, checks, checks / 8);
}

std::string ListChecks::Take(std::vector<unsigned char> bytes, int64_t count)
{
    Bytes.clear();
    // The size is tested first, so that neither the name nor the head words are read past a short
    // section.
    if (bytes.size() < HEAD || memcmp(bytes.data(), HASH_NAME, sizeof HASH_NAME) != 0 ||
        (bytes.size() - HEAD) % 8 != 0)
        return "section damaged";
    const uint64_t held = wordAt(&bytes[COUNT_AT]);
    if (held != (bytes.size() - HEAD) / 8) return "section damaged";
    // OwnCheck reads Bytes, so they move in before they are proved; each refusal below clears them
    // again.
    Bytes = std::move(bytes);
    if (wordAt(&Bytes[OWN_AT]) != OwnCheck())
    {
        Bytes.clear();
        return "section damaged";
    }
    // The section is sound by now, so a differing count is reported as such and not as damage.
    if (held != static_cast<uint64_t>(count))
    {
        Bytes.clear();
        return tqCountText(static_cast<int64_t>(held)) + " checks for " + tqCountText(count) +
               " record images";
    }
    return std::string();
}

bool ListChecks::Holds(const unsigned char* image, int64_t number) const
{
    return wordAt(&Bytes[HEAD + 8 * static_cast<size_t>(number)]) == Of(image, number);
}

void ListChecks::Clear()
{
    Bytes.clear();
    Bytes.shrink_to_fit();
}
