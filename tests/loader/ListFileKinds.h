#pragma once
// The list files the damage and marks tests damage: this writer's and the
// kinds an older writer or a cut leaves, 2000 images each.

#include "TqdProt.h"

#include <cstddef>

namespace
{
constexpr int IMAGES = 2000;
constexpr size_t IMAGE = sizeof(TqdProt);
constexpr size_t BLOCK = 4096;

enum class Kind
{
    Sound,       // this writer's: sync words and image checks
    ChecksCut,   // this writer's, its checks section cut
    OlderSynced, // an older writer's whose images carry sync words: no entry
    Unsettled,   // this writer's, its settings section cut
    Older,       // an older writer's whose images carry no sync word
    Named,       // the same once loading filled in names: empty texts left
};
constexpr Kind ALL_KINDS[] = {Kind::Sound,     Kind::ChecksCut, Kind::OlderSynced,
                              Kind::Unsettled, Kind::Older,     Kind::Named};

inline const char* kindName(Kind k)
{
    static const char* const names[] = {"sound",        "checks cut", "older, synced",
                                        "settings cut", "older",      "older, names filled in"};
    return names[static_cast<int>(k)];
}
} // namespace
