/*
 * Turns a seed and an index into one damaged copy of a JSON data file. The constructor lists the
 * files once; Make then picks a file and a kind of damage from its own generator. Cuts and bit
 * flips work on the raw text, while the other kinds parse it, change one node found by Walk and
 * write the document out again. Files on disk are only read. The order of the random draws decides
 * the result, so adding or moving a draw changes what existing seeds produce.
 */
#include "DataMutator.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fuzz {

namespace {

using nlohmann::json;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every node of a document by JSON pointer, the root excluded.
void Walk(const json& node, const std::string& at, std::vector<std::string>& out) {
  // The root's pointer is empty, so it is skipped and each listed node has a parent. {"a":[1,2]}
  // gives /a, /a/0 and /a/1.
  if (!at.empty()) out.push_back(at);
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) Walk(*it, at + "/" + it.key(), out);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) Walk(node[i], at + "/" + std::to_string(i), out);
  }
}

// Raw JSON for a number mutation: the written text is kept as it is (1e999 is no double).
const char* const kNumbers[] = {"1e30",
                                "-1e30",
                                "1e300",
                                "1e999",
                                "-1e999",
                                "9223372036854775808",
                                "18446744073709551615",
                                "2147483648",
                                "-2147483649",
                                "0",
                                "-1",
                                "1e-30",
                                "0.5",
                                "-0.0",
                                "100000",
                                "-100000"};

}  // namespace

DataMutator::DataMutator(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files_.push_back(std::filesystem::relative(entry.path(), dir_).generic_string());
  }
  // Directory iteration has no fixed order; without the sort the same draw could pick another file
  // elsewhere.
  std::sort(files_.begin(), files_.end());
  if (files_.empty()) throw std::runtime_error(dir_.string() + " holds no .json file");
}

Mutation DataMutator::Make(std::uint64_t seed, std::uint64_t index) const {
  // One generator per mutation, so a single case can be made again on its own.
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                    static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(index >> 32)};
  std::mt19937_64 rng(seq);
  // A plain remainder instead of a standard distribution, whose results may differ between
  // libraries. n must be above zero.
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

  Mutation m;
  m.file = files_[pick(files_.size())];
  const std::string original = Read(dir_ / m.file);
  const int kind = static_cast<int>(pick(10));
  if (kind == 0) {  // the text cut short
    // The position is at most size - 1, so at least the last byte is lost; 0 leaves an empty file.
    const std::size_t at = pick(original.size());
    m.text = original.substr(0, at);
    m.description = "cut at byte " + std::to_string(at);
    return m;
  }
  if (kind == 1) {  // one byte flipped
    const std::size_t at = pick(original.size());
    m.text = original;
    const int bit = static_cast<int>(pick(8));
    m.text[at] = static_cast<char>(m.text[at] ^ (1 << bit));
    m.description = "byte " + std::to_string(at) + " bit " + std::to_string(bit) + " flipped";
    return m;
  }

  json doc = json::parse(original);
  std::vector<std::string> nodes;
  Walk(doc, "", nodes);
  // Numbers carry most of the designer's values: they are chosen half the time.
  std::vector<std::string> numbers;
  for (const std::string& p : nodes)
    if (doc[json::json_pointer(p)].is_number()) numbers.push_back(p);
  // Kinds 5 to 9 of 0 to 9 change a number. In a document without numbers they fall through to the
  // last branch, as kind 4 does.
  const bool number = kind >= 5 && !numbers.empty();
  const std::string at = number ? numbers[pick(numbers.size())] : nodes[pick(nodes.size())];
  const json::json_pointer ptr(at);
  json& node = doc[ptr];
  std::string raw;  // replaces the placeholder after dumping, when set
  if (number) {
    raw = kNumbers[pick(std::size(kNumbers))];
    m.description = at + " = " + raw;
  } else if (kind == 2) {  // removed
    json& parent = doc[ptr.parent_pointer()];
    if (parent.is_object()) {
      // This leaves `node` dangling. The later write through it happens only when `raw` is set,
      // which this branch never does.
      parent.erase(ptr.back());
    } else {
      // An array needs a numeric index, so the pointer's last part is converted; later elements
      // move down by one.
      parent.erase(static_cast<std::size_t>(std::stoull(ptr.back())));
    }
    m.description = at + " removed";
  } else if (kind == 3) {  // repeated: an array's element appended again, or the array emptied
    json& parent = doc[ptr.parent_pointer()];
    if (parent.is_array() && pick(2) == 0) {
      // The element is copied first because growing the array can move the storage `node` refers
      // to.
      parent.push_back(json(node));
      m.description = at + " repeated at the end of its array";
    } else if (node.is_array()) {
      node = json::array();
      m.description = at + " emptied";
    } else {
      node = json::array({node, node});
      m.description = at + " made a pair";
    }
  } else {  // another type
    const json others[] = {"x", true, nullptr, json::array(), json::object(), 3, -7.25, ""};
    node = others[pick(std::size(others))];
    m.description = at + " = " + node.dump();
  }
  // A json value can't hold text such as 1e999 as written, so a marker string goes in and is
  // swapped for the raw text after dumping.
  if (!raw.empty()) node = "@@raw@@";
  m.text = doc.dump(2);
  // 9 is the marker's seven characters plus the two quotes dump puts around it, so the number ends
  // up unquoted.
  if (!raw.empty()) m.text.replace(m.text.find("\"@@raw@@\""), 9, raw);
  return m;
}

}  // namespace fuzz
