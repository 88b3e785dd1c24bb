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

// A candidate packed into two words for the sort: the score, and one word that orders two
// explorations as candidate_before does. Its top bit is set for a candidate that is no exploration;
// below it the rank of the exploration's priorityMod (0 for the highest), the tie-break as the
// 32-bit draw it was made from, and in the low kIndexBits the candidate's place.
struct Packed {
  double score;
  std::uint64_t word;
};

constexpr int kIndexBits = 20;
constexpr int kRankBits = 63 - 32 - kIndexBits;
constexpr std::uint64_t kOther = std::uint64_t{1} << 63;

bool packed_before(const Packed& a, const Packed& b) {
  const bool explorations = ((a.word | b.word) & kOther) == 0;
  const bool byExploration = (a.word >> kIndexBits) < (b.word >> kIndexBits);
  const bool byScore = a.score > b.score;
  return explorations ? byExploration : byScore;
}

// The packed keys, or nothing when a key does not fit: then candidate_before's own arithmetic
// decides. The packing asks candidate_before's questions exactly when the explorations' distinct
// priorityMods lie at least 0.001 apart (near means equal, and equal means the same rank) and
// every tie-break is a draw of Random::randf (a 32-bit whole number over 2^32).
bool pack(const std::vector<CandidateKey>& keys, std::vector<Packed>& packed) {
  if (keys.size() >= (std::size_t{1} << kIndexBits)) return false;
  // The distinct priorityMods, highest first (one task's candidates come together and share it).
  std::vector<double> mods;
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
  packed.clear();
  packed.reserve(keys.size());
  double lastMod = mods.empty() ? 0.0 : mods.front();
  std::uint64_t rank = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const CandidateKey& k = keys[i];
    std::uint64_t word = static_cast<std::uint64_t>(i);
    if (k.explore) {
      const double draw = k.tieBreak * 4294967296.0;
      if (!(draw >= 0.0 && draw < 4294967296.0) || draw != std::floor(draw)) return false;
      if (k.priorityMod != lastMod) {
        lastMod = k.priorityMod;
        rank = static_cast<std::uint64_t>(std::lower_bound(mods.begin(), mods.end(), lastMod, higher) - mods.begin());
      }
      word |= ((rank << 32) | static_cast<std::uint64_t>(draw)) << kIndexBits;
    } else {
      word |= kOther;
    }
    packed.push_back({k.score, word});
  }
  return true;
}

// Sorts the explorations of data[0, n) by their rank and tie-break, keeping their order among
// equals: a least-significant-digit radix sort, a byte at a time.
void sort_explorations(Packed* data, std::size_t n, Packed* scratch) {
  constexpr int kDigits = (63 - kIndexBits + 7) / 8;
  std::size_t counts[kDigits][256] = {};
  for (std::size_t i = 0; i < n; ++i)
    for (int d = 0; d < kDigits; ++d) ++counts[d][(data[i].word >> (kIndexBits + 8 * d)) & 0xff];
  Packed* from = data;
  Packed* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    const int shift = kIndexBits + 8 * d;
    // A digit that all share moves nothing.
    if (counts[d][(from[0].word >> shift) & 0xff] == n) continue;
    std::size_t start[256];
    std::size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      start[v] = sum;
      sum += counts[d][v];
    }
    for (std::size_t i = 0; i < n; ++i) to[start[(from[i].word >> shift) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + n, data);
}

// The same steps as merge_sort(list, packed_before) on list[lo, hi), a block of the sort's
// bottom-up merges `width` wide (a run when it is the run length). The result of a block that
// holds only explorations is its stable order by packed_before (a strict weak ordering among
// explorations), however it is reached: such a block is sorted by digits instead. `others[i]`
// counts the candidates before place i that are no exploration.
void sort_block(std::vector<Packed>& list, std::vector<Packed>& scratch, const std::vector<std::uint32_t>& others,
                std::size_t lo, std::size_t hi, std::size_t width) {
  constexpr std::size_t kRun = 16;  // merge_sort's
  if (others[hi] == others[lo]) {
    sort_explorations(list.data() + lo, hi - lo, scratch.data() + lo);
    return;
  }
  if (width <= kRun) {
    for (std::size_t i = lo + 1; i < hi; ++i) {
      const Packed moving = list[i];
      std::size_t j = i;
      for (; j > lo && packed_before(moving, list[j - 1]); --j) list[j] = list[j - 1];
      list[j] = moving;
    }
    return;
  }
  const std::size_t half = width / 2;
  const std::size_t mid = std::min(lo + half, hi);
  sort_block(list, scratch, others, lo, mid, half);
  if (mid == hi) return;
  sort_block(list, scratch, others, mid, hi, half);
  const Packed* in = list.data();
  Packed* out = scratch.data() + lo;
  std::size_t i = lo;
  std::size_t j = mid;
  while (i < mid && j < hi) {
    const std::size_t right = packed_before(in[j], in[i]) ? 1 : 0;
    *out++ = in[i + (j - i) * right];
    j += right;
    i += 1 - right;
  }
  while (i < mid) *out++ = in[i++];
  while (j < hi) *out++ = in[j++];
  std::copy(scratch.data() + lo, scratch.data() + hi, list.data() + lo);
}

void sort_packed(std::vector<Packed>& list) {
  const std::size_t n = list.size();
  if (n < 2) return;
  std::vector<std::uint32_t> others(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) others[i + 1] = others[i] + ((list[i].word & kOther) != 0 ? 1 : 0);
  std::size_t width = 16;
  while (width < n) width *= 2;
  std::vector<Packed> scratch(n);
  sort_block(list, scratch, others, 0, n, width);
}

}  // namespace

std::vector<std::uint32_t> candidate_order(const std::vector<CandidateKey>& keys) {
  std::vector<std::uint32_t> order;
  order.reserve(keys.size());
  std::vector<Packed> packed;
  if (pack(keys, packed)) {
    sort_packed(packed);
    constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    for (const Packed& p : packed) order.push_back(static_cast<std::uint32_t>(p.word & kIndexMask));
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
