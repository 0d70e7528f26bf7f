#pragma once
// The damaged variants of a sample trace file: one kind of damage applied to
// the encoded records of a file, at its first, middle or last record.

#include <cstddef>
#include <string>
#include <vector>

struct TqGenOptions;

using TqEncodedRecords = std::vector<std::vector<unsigned char>>;

// Damages records (each one encoded record; a record may be cut, grown or
// inserted) as options.Damage and options.DamageAt say. cut receives the
// bytes to leave off the end of the file. False with a message in error for
// an unknown damage or position, or too few records.
bool TqApplyDamage(TqEncodedRecords& records, const TqGenOptions& options, size_t* cut, std::string* error);

// The index of the record that a damage kind hits at a position ("first",
// "middle", "last") of n records; -1 for an unknown position. A length that
// must land on a later record's header hits the last record for which it can.
int TqDamagedRecord(const TqEncodedRecords& records, const TqGenOptions& options);
