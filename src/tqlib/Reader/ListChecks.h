#pragma once
// The checks of a list file's record images: a hash of each image, kept in
// a section of their own after the settings, so that damage is told from
// an image's own bytes and never guessed from zeros, which most images
// hold anyway. An image whose check holds is the image written; one whose
// check fails is damaged, whatever its neighbours show.
//
// The section's bytes, all integers little-endian:
//   0   8 bytes  the hash's name, "XXH3_64" and a NUL
//   8   u64      the number of images checked
//   16  u64      the section's own check: XXH3-64 of the checks that follow,
//                seeded with their number, so that a damaged section is
//                never taken for failing images
//   24  u64 each the check of image k: XXH3-64 of its 496 bytes, seeded
//                with k, so that an image moved to another place fails too

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ListChecks
{
public:
    static constexpr char SECTION[] = "CHECKS";
    static constexpr size_t HEAD = 24;

    // The section's size for count images.
    static int64_t SectionSize(int64_t count) { return static_cast<int64_t>(HEAD) + 8 * count; }
    // The check of the 496-byte image numbered number.
    static uint64_t Of(const unsigned char* image, int64_t number);

    // Writing: room for count checks, each set as its image is written.
    void Reset(int64_t count);
    void Set(int64_t number, uint64_t check);
    // The whole section, its head and own check filled in.
    const std::vector<unsigned char>& Section();

    // Reading: takes the section's bytes for a file of count images; empty
    // when the checks can be used, otherwise why not, for the System Log.
    std::string Take(std::vector<unsigned char> bytes, int64_t count);
    // Whether the image numbered number is the image written; only after a
    // Take that returned empty.
    bool Holds(const unsigned char* image, int64_t number) const;
    // Forgets the checks.
    void Clear();
    bool Empty() const { return Bytes.empty(); }

private:
    std::vector<unsigned char> Bytes;

    uint64_t OwnCheck() const;
};
