#include "game/ai/sorting.h"

#include <cmath>

namespace qv::ai_sort {

bool candidate_before(const CandidateKey& a, const CandidateKey& b) {
  if (a.explore && b.explore) {
    if (std::abs(a.priorityMod - b.priorityMod) < 0.001) return a.tieBreak < b.tieBreak;
    return a.priorityMod > b.priorityMod;
  }
  return a.score > b.score;
}

namespace {

// A candidate packed into one word that orders two explorations as candidate_before does. Its top
// bit is set for a candidate that is no exploration; below it the rank of the exploration's
// priorityMod (0 for the highest) and the tie-break as the 32-bit draw it was made from; in the
// low kIndexBits the candidate's place, under which its score is found.
constexpr int kIndexBits = 20;
constexpr int kRankBits = 63 - 32 - kIndexBits;
constexpr std::uint64_t kOther = std::uint64_t{1} << 63;
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;

struct PackedBefore {
  const double* scores;
  bool operator()(std::uint64_t a, std::uint64_t b) const {
    if (((a | b) & kOther) == 0) return (a >> kIndexBits) < (b >> kIndexBits);
    return scores[a & kIndexMask] > scores[b & kIndexMask];
  }
};

// The sort's memory, kept by the planner thread from one pass to the next.
struct Workspace {
  std::vector<std::uint64_t> words;
  std::vector<std::uint64_t> scratch;
  std::vector<double> scores;
  std::vector<std::uint32_t> others;
  std::vector<double> mods;
};

// The packed keys, or false when a key does not fit: then candidate_before's own arithmetic
// decides. The packing asks candidate_before's questions exactly when the explorations' distinct
// priorityMods lie at least 0.001 apart (near means equal, and equal means the same rank) and
// every tie-break is a draw of Random::randf (a 32-bit whole number over 2^32).
bool pack(const std::vector<CandidateKey>& keys, Workspace& w) {
  if (keys.size() >= (std::size_t{1} << kIndexBits)) return false;
  // The distinct priorityMods, highest first (one task's candidates come together and share it).
  std::vector<double>& mods = w.mods;
  mods.clear();
  auto higher = [](double x, double y) { return x > y; };
  double seen = 0.0;
  for (const CandidateKey& k : keys) {
    if (!k.explore || (!mods.empty() && k.priorityMod == seen)) continue;
    if (!std::isfinite(k.priorityMod)) return false;
    seen = k.priorityMod;
    const auto at = std::lower_bound(mods.begin(), mods.end(), k.priorityMod, higher);
    if (at != mods.end() && *at == k.priorityMod) continue;
    if (mods.size() + 1 >= (std::size_t{1} << kRankBits)) return false;
    mods.insert(at, k.priorityMod);
  }
  for (std::size_t i = 1; i < mods.size(); ++i)
    if (!(mods[i - 1] - mods[i] >= 0.001)) return false;
  w.words.resize(keys.size());
  w.scores.resize(keys.size());
  double lastMod = mods.empty() ? 0.0 : mods.front();
  std::uint64_t rank = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const CandidateKey& k = keys[i];
    std::uint64_t word = static_cast<std::uint64_t>(i);
    if (k.explore) {
      const double draw = k.tieBreak * 4294967296.0;
      if (!(draw >= 0.0 && draw < 4294967296.0)) return false;
      const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(draw));
      if (static_cast<double>(whole) != draw) return false;
      if (k.priorityMod != lastMod) {
        lastMod = k.priorityMod;
        rank = static_cast<std::uint64_t>(std::lower_bound(mods.begin(), mods.end(), lastMod, higher) - mods.begin());
      }
      word |= ((rank << 32) | whole) << kIndexBits;
    } else {
      word |= kOther;
    }
    w.words[i] = word;
    w.scores[i] = k.score;
  }
  return true;
}

// Sorts the explorations of data[0, n) by their rank and tie-break, keeping their order among
// equals: a least-significant-digit radix sort, a byte at a time.
void sort_explorations(std::uint64_t* data, std::size_t n, std::uint64_t* scratch) {
  constexpr int kDigits = (63 - kIndexBits + 7) / 8;
  std::size_t counts[kDigits][256] = {};
  for (std::size_t i = 0; i < n; ++i)
    for (int d = 0; d < kDigits; ++d) ++counts[d][(data[i] >> (kIndexBits + 8 * d)) & 0xff];
  std::uint64_t* from = data;
  std::uint64_t* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    const int shift = kIndexBits + 8 * d;
    // A digit that all share moves nothing.
    if (counts[d][(from[0] >> shift) & 0xff] == n) continue;
    std::size_t start[256];
    std::size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      start[v] = sum;
      sum += counts[d][v];
    }
    for (std::size_t i = 0; i < n; ++i) to[start[(from[i] >> shift) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + n, data);
}

// The same steps as merge_sort(words, before) on words[lo, hi), a block of the sort's bottom-up
// merges `width` wide (a run when it is the run length). The result of a block that holds only
// explorations is its stable order by `before` (a strict weak ordering among explorations),
// however it is reached: such a block is sorted by digits instead. `others[i]` counts the
// candidates before place i that are no exploration.
void sort_block(Workspace& w, PackedBefore before, std::size_t lo, std::size_t hi, std::size_t width) {
  std::uint64_t* list = w.words.data();
  if (w.others[hi] == w.others[lo]) {
    sort_explorations(list + lo, hi - lo, w.scratch.data() + lo);
    return;
  }
  if (width <= kMergeRun) {
    insertion_run(list, lo, hi, before);
    return;
  }
  const std::size_t half = width / 2;
  const std::size_t mid = std::min(lo + half, hi);
  sort_block(w, before, lo, mid, half);
  if (mid == hi) return;
  sort_block(w, before, mid, hi, half);
  merge_runs(list, lo, mid, hi, w.scratch.data() + lo, before);
  std::copy(w.scratch.data() + lo, w.scratch.data() + hi, list + lo);
}

void sort_packed(Workspace& w) {
  const std::size_t n = w.words.size();
  if (n < 2) return;
  w.others.resize(n + 1);
  w.others[0] = 0;
  for (std::size_t i = 0; i < n; ++i) w.others[i + 1] = w.others[i] + ((w.words[i] & kOther) != 0 ? 1 : 0);
  std::size_t width = kMergeRun;
  while (width < n) width *= 2;
  w.scratch.resize(n);
  sort_block(w, PackedBefore{w.scores.data()}, 0, n, width);
}

}  // namespace

std::vector<std::uint32_t> candidate_order(const std::vector<CandidateKey>& keys) {
  std::vector<std::uint32_t> order;
  order.reserve(keys.size());
  thread_local Workspace w;
  if (pack(keys, w)) {
    sort_packed(w);
    for (const std::uint64_t word : w.words) order.push_back(static_cast<std::uint32_t>(word & kIndexMask));
    return order;
  }
  struct Indexed {
    CandidateKey key;
    std::uint32_t index;
  };
  std::vector<Indexed> list;
  list.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) list.push_back({keys[i], static_cast<std::uint32_t>(i)});
  merge_sort(list, [](const Indexed& a, const Indexed& b) { return candidate_before(a.key, b.key); });
  for (const Indexed& e : list) order.push_back(e.index);
  return order;
}

}  // namespace qv::ai_sort
