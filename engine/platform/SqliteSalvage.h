#pragma once
// Reading what is left of a damaged preference store: every key and value (an integer, a float or a
// text) that SQLite can still read from the file's table, for a fresh store to start from. The table
// is walked in key order from both ends, so one damaged page in the middle loses only the values on
// it. The file is opened read-only (with its write-ahead log when one lies beside it) and not changed.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct SalvagedValue {
    std::string key;
    std::variant<long long, double, std::string> value;
};

// The readable values of the store file at `file`; empty when nothing can be read.
std::vector<SalvagedValue> ReadSalvageableValues(const std::filesystem::path& file);

}  // namespace engine
