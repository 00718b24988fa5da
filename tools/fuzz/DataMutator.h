#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// One seeded change to one designer data file: a number made huge, negative, zero, an
// integer out of every range, a value of the wrong type, a field or element removed or
// repeated, an array emptied, or the text itself cut short or a byte flipped.
struct Mutation {
  std::string file;         // relative to the data folder, e.g. "levels/04.json"
  std::string description;  // where and what, e.g. "/pieces/3/length = 1e30"
  std::string text;         // the whole new file
};

// Makes mutation number `index` of a run seeded with `seed` from the files of a data folder;
// the same seed, index and folder always give the same mutation.
class DataMutator {
 public:
  explicit DataMutator(std::filesystem::path dataDir);

  const std::vector<std::string>& files() const { return files_; }
  Mutation Make(std::uint64_t seed, std::uint64_t index) const;

 private:
  std::filesystem::path dir_;
  std::vector<std::string> files_;  // every *.json under dir_, sorted
};

}  // namespace fuzz
