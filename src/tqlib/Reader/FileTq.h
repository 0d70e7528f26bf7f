#pragma once
// Reader of raw trace files (tq, tqtcp, tqudp): TqProt records back to back,
// in either byte order.

#include "File2Tqd.h"

class FileTq : public File2Tqd
{
public:
    explicit FileTq(const char* path);

    void Skip(int n) override { SkipBytes(n); }
    int Read(int n, int offset) override;
    // The file holds no computed fields: the loader clears them.
    bool CarriesComputedFields() const override { return false; }
    void OfferReadAhead() override { ReadChunksAhead(); }
    int ReadRecord() override { return ReadBinaryRecord(TqRecordLayout::Raw); }
};
