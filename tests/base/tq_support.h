#pragma once
// Fixtures of the trace client tests: a console sink that keeps its lines, a
// channel that keeps copies of its records, and the expected bytes of a
// record built independently of the TqProt struct.

#include "conprint.h"
#include "ptq.h"
#include "tq.h"
#include "tqproc.h"
#include "trdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tqtest
{

class CaptureSink : public Halvo::ConpSink
{
public:
    std::vector<std::string> Lines;
    std::vector<std::string> Critical;

    void Output(const char* text) override { Lines.emplace_back(text); }
    void OutCritical(const char* text) override { Critical.emplace_back(text); }
};

// Takes the free channel slot 2 (mask 4) and keeps every record it receives.
class RecordChannel : public Halvo::PTQ
{
public:
    std::vector<std::vector<uint8_t>> Records;

    RecordChannel() : PTQ(ID_UDP, 127) {}
    void Output(int length, TqProt* rec) override
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(rec);
        Records.emplace_back(bytes, bytes + length);
    }
    const TqProt& Rec(size_t i) const { return *reinterpret_cast<const TqProt*>(Records.at(i).data()); }
    std::string Str(size_t i, TqProt::Slot slot) const { return Rec(i).String(slot); }
};

// Puts the trace client back into its state before main: no channels, no
// sink, "SYS" printing straight to the console. Other tests of the same
// process rely on that state.
inline void restoreInitialState()
{
    Halvo::PTQ::End();
    Halvo::PTQFILE::SetReporter(nullptr);
    Halvo::conpSetSink(nullptr);
    Halvo::TQ::Sys.Level = 0;
    Halvo::TQ::Sys.Mask = 0;
    Halvo::TQ::Sys.Next = nullptr;
    Halvo::TQ::Sys.Proc = &Halvo::TqProc::Process_sys;
    Halvo::TQ::ListTqc = nullptr;
    Halvo::TQ::DefLevel = 0;
    Halvo::TQ::CntMsg = 0;
}

// The console channel, a capturing sink and the record channel installed;
// "SYS" initialised at level 1 with the console mask. Everything is taken
// down again so that the next test of the process starts clean.
class TqFixture : public ::testing::Test
{
protected:
    CaptureSink Sink;
    RecordChannel* Records = nullptr;

    void SetUp() override
    {
        Halvo::conpSetSink(&Sink);
        Halvo::PTQ::Init(nullptr);
        Records = new RecordChannel;
        Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_UDP] = Records;
        Halvo::TQ::Init(1, false, nullptr, 1, false);
    }
    void TearDown() override { restoreInitialState(); }
};

// Little-endian bytes of a record laid out field by field as the wire format
// gives it. Strings are (slot, text) pairs stored in the order given.
struct ExpectedRecord
{
    uint32_t Flags = 0;
    int8_t Level = 0;
    uint64_t Time = 0;
    uint64_t Pid = 0;
    uint64_t Tid = 0;
    uint64_t Key = 0;
    uint32_t Cnt = 0;
    uint32_t Line = 0;
    std::vector<std::pair<int, std::string>> Strings;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        auto put = [&out](uint64_t value, int size)
        {
            for (int i = 0; i < size; ++i)
                out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        std::vector<uint8_t> area{0};
        uint16_t offsets[10] = {};
        for (const auto& [slot, text] : Strings)
        {
            offsets[slot] = static_cast<uint16_t>(area.size());
            area.insert(area.end(), text.begin(), text.end());
            area.push_back(0);
        }
        if (area.size() == 1) area.push_back(0);
        put(Flags, 4);
        put(0xAAAA, 2);
        put(0, 1);
        put(static_cast<uint8_t>(Level), 1);
        put(Time, 8);
        put(Pid, 8);
        put(Tid, 8);
        put(Key, 8);
        put(Cnt, 4);
        put(Line, 4);
        for (uint16_t offset : offsets)
            put(offset, 2);
        put(area.size(), 2);
        put(0, 2);
        out.insert(out.end(), area.begin(), area.end());
        return out;
    }
};

// Sets the fields that vary between runs (time, process, thread) to 0.
inline std::vector<uint8_t> masked(std::vector<uint8_t> record)
{
    if (record.size() >= 32) std::memset(record.data() + 8, 0, 24);
    return record;
}

// Splits a binary trace file into its records by their area lengths.
inline std::vector<std::vector<uint8_t>> splitRecords(const std::string& data)
{
    std::vector<std::vector<uint8_t>> records;
    size_t pos = 0;
    while (pos + TqProt::LEN_HEADER <= data.size())
    {
        uint16_t area = 0;
        std::memcpy(&area, data.data() + pos + 68, 2);
        const size_t length = TqProt::LEN_HEADER + area;
        if (pos + length > data.size()) break;
        records.emplace_back(data.begin() + static_cast<long>(pos),
                             data.begin() + static_cast<long>(pos + length));
        pos += length;
    }
    return records;
}

inline const TqProt& asRecord(const std::vector<uint8_t>& bytes)
{
    return *reinterpret_cast<const TqProt*>(bytes.data());
}

} // namespace tqtest
