#pragma once
// Reader of data files (tqd): each record is the 88 bytes of the receiver
// prefix and the header, then the string area.

#include "File2Tqd.h"

class FileTqd : public File2Tqd
{
public:
    explicit FileTqd(const char* path);

    void Skip(int n) override { SkipBytes(n); }
    int Read(int n, int offset) override;
    // The file holds no computed fields: the loader clears them.
    bool CarriesComputedFields() const override { return false; }
    void OfferReadAhead() override { ReadChunksAhead(); }
    int ReadRecord() override { return ReadBinaryRecord(TqRecordLayout::Data); }
};
