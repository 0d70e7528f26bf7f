#include "TqDamage.h"
#include "GenRng.h"
#include "TqGenerator.h"

#include <cstdint>
#include <cstring>

namespace
{

constexpr int AREA_LIMIT = 384;

class Damager
{
public:
    Damager(TqEncodedRecords& records, const TqGenOptions& o)
        : Records(records), Options(o), H(o.Kind == TqFileKind::Raw ? 0 : 16)
    {
    }

    bool Apply(size_t k, size_t* cut, std::string* error);

private:
    TqEncodedRecords& Records;
    const TqGenOptions& Options;
    const int H; // offset of the header in an encoded record

    size_t Area(size_t k) const { return Records[k].size() - static_cast<size_t>(H + 72); }
    void SetU16(size_t k, int at, uint16_t v)
    {
        if (Options.Swapped) v = __builtin_bswap16(v);
        memcpy(Records[k].data() + at, &v, 2);
    }
    void SetLength(size_t k, size_t n) { SetU16(k, H + 68, static_cast<uint16_t>(n)); }
    void Erase(size_t k, size_t at, size_t n)
    {
        std::vector<unsigned char>& r = Records[k];
        r.erase(r.begin() + static_cast<std::ptrdiff_t>(at), r.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
};

// The area length that reaches from record k to the start of a later record
// and exceeds the limit; 0 when no later record is far enough.
size_t lengthLandingOnHeader(const TqEncodedRecords& records, size_t k, size_t area)
{
    size_t n = area;
    for (size_t j = k + 1; j < records.size(); ++j)
    {
        if (n > static_cast<size_t>(AREA_LIMIT)) return n <= 0xFFFF ? n : 0;
        n += records[j].size();
    }
    return 0;
}

bool Damager::Apply(size_t k, size_t* cut, std::string* error)
{
    const std::string& d = Options.Damage;
    if (d == "garbage")
    {
        GenRng rng(Options.Seed ^ 0x5A5A);
        std::vector<unsigned char> junk(157);
        for (unsigned char& b : junk)
            b = static_cast<unsigned char>(rng.Next() & 0x7F); // never a sync byte
        Records.insert(Records.begin() + static_cast<std::ptrdiff_t>(k), junk);
    }
    else if (d == "badsync")
    {
        Records[k][H + 4] = 0x55;
        Records[k][H + 5] = 0x66;
    }
    else if (d == "truncated-header")
        *cut = Records.back().size() - static_cast<size_t>(H + 30);
    else if (d == "truncated-area")
        *cut = 3;
    else if (d == "badoffsets")
    {
        // one offset far past the used area, one at its very end
        SetU16(k, H + 48 + 2 * TQFLD_TEXT, 300);
        SetU16(k, H + 48 + 2 * TQFLD_FUNC, static_cast<uint16_t>(Area(k)));
    }
    else if (d == "nonul")
    {
        std::vector<unsigned char>& r = Records[k];
        for (size_t i = static_cast<size_t>(H + 72 + 1); i < r.size(); ++i)
            if (r[i] == 0) r[i] = 'X';
    }
    else if (d == "longarea")
    {
        const size_t area = Area(k);
        Records[k].resize(Records[k].size() + (385 - area), 'Z');
        SetLength(k, 385);
    }
    else if (d == "hugelen")
        SetLength(k, 65535);
    else if (d == "area-lost")
        // five bytes gone from the middle of the area, the length unchanged
        Erase(k, static_cast<size_t>(H + 72) + Area(k) / 2, 5);
    else if (d == "header-lost")
        // the counter and the line gone: the offsets and length slide
        Erase(k, static_cast<size_t>(H + 40), 8);
    else if (d == "length-grown")
        SetLength(k, Area(k) + 7);
    else if (d == "length-over-limit")
    {
        const size_t n = lengthLandingOnHeader(Records, k, Area(k));
        if (n == 0)
        {
            *error = "no record lies far enough after the damaged one";
            return false;
        }
        SetLength(k, n);
    }
    else if (d == "length-next")
    {
        if (k + 1 >= Records.size())
        {
            *error = "the damaged record has no next record";
            return false;
        }
        SetLength(k, Area(k) + Records[k + 1].size());
    }
    else
    {
        *error = "unknown damage: " + d;
        return false;
    }
    return true;
}

} // namespace

int TqDamagedRecord(const TqEncodedRecords& records, const TqGenOptions& options)
{
    const size_t n = records.size();
    if (n == 0) return -1;
    size_t k;
    if (options.DamageAt == "first")
        k = 0;
    else if (options.DamageAt == "middle")
        k = n / 2;
    else if (options.DamageAt == "last")
        k = n - 1;
    else
        return -1;
    const int h = options.Kind == TqFileKind::Raw ? 0 : 16;
    if (options.Damage == "length-next" && k + 1 >= n && n >= 2) k = n - 2;
    if (options.Damage == "length-over-limit")
        while (k > 0 && !lengthLandingOnHeader(records, k, records[k].size() - static_cast<size_t>(h + 72)))
            --k;
    return static_cast<int>(k);
}

bool TqApplyDamage(TqEncodedRecords& records, const TqGenOptions& options, size_t* cut, std::string* error)
{
    *cut = 0;
    if (records.size() < 6)
    {
        *error = "damaged variants need at least 6 records";
        return false;
    }
    const int k = TqDamagedRecord(records, options);
    if (k < 0)
    {
        *error = "unknown damage position: " + options.DamageAt;
        return false;
    }
    return Damager(records, options).Apply(static_cast<size_t>(k), cut, error);
}
